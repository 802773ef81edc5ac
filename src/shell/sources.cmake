set(SHELL_MODEL_SOURCES phot_opts.cpp)
# The command line and the working folder, settled before the platform starts.
list(APPEND SHELL_MODEL_SOURCES command_line.cpp work_folder.cpp zoom_setting.cpp save_folder.cpp user_cache.cpp)
set(SHELL_UI_SOURCES)
list(APPEND SHELL_UI_SOURCES main_window.cpp pho_app.cpp)
# Login, options dialog, text viewer, pictures and About.
list(APPEND SHELL_MODEL_SOURCES text_file_reader.cpp dib_image.cpp startup_values.cpp)
# The instructor's answer key on the command line.
list(APPEND SHELL_MODEL_SOURCES answer_key.cpp noise_free_reader.cpp)
# A new cluster's star field from a catalogue table.
list(APPEND SHELL_MODEL_SOURCES field_maker.cpp)
list(APPEND SHELL_UI_SOURCES dialog_text.cpp login_dialog.cpp startup_dialog.cpp text_window.cpp file_name_dialog.cpp
     picture_step.cpp about_dialog.cpp choice_dialog.cpp save_file_as.cpp)
# The instructor's class results on the command line (its PNG is drawn as the window draws it).
list(APPEND SHELL_UI_SOURCES class_results_report.cpp)
