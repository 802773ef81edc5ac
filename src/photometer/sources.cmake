set(PHOTOMETER_MODEL_SOURCES photometer.cpp observing_session.cpp)
set(PHOTOMETER_UI_SOURCES photo_window.cpp)
