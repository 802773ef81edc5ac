set(SKY_MODEL_SOURCES star_catalog.cpp large_block.cpp sky_projection.cpp star_images.cpp sky_field.cpp catalogue_field.cpp view_description.cpp)
set(SKY_UI_SOURCES sky_window.cpp)
