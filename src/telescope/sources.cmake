set(TELESCOPE_MODEL_SOURCES telescope.cpp)
set(TELESCOPE_UI_SOURCES telescope_window.cpp lamp.cpp coordinates_dialog.cpp)
