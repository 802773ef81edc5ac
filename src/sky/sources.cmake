set(SKY_MODEL_SOURCES star_catalog.cpp sky_projection.cpp star_images.cpp sky_field.cpp)
set(SKY_UI_SOURCES sky_window.cpp)
