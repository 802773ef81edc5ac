set(ASTRO_MODEL_SOURCES angle_text.cpp astro_time.cpp)
set(ASTRO_UI_SOURCES)
