set(DIAGRAM_MODEL_SOURCES diagram_data.cpp axis_scale.cpp zams_table.cpp zams_fit.cpp plot_frame.cpp
    png_writer.cpp)
set(DIAGRAM_UI_SOURCES diagram_window.cpp)
