# What every backend shares (no toolkit header).
set(PLATFORM_SOURCES
  application.cpp
  dialog.cpp
  layer.cpp
  message_box.cpp
  surface.cpp
  testing.cpp
  window.cpp
  zoom.cpp)
# The desktop backend on Qt 6 Widgets (in qt/).
set(PLATFORM_QT_SOURCES
  qt_application.cpp
  qt_backend.cpp
  qt_dialog_peer.cpp
  qt_message_box.cpp
  qt_window_peer.cpp
  qt_zoom.cpp
  widgets.cpp)
