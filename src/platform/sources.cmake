# What every backend shares (no toolkit header).
set(PLATFORM_SOURCES
  application.cpp
  dialog.cpp
  glyph_table.cpp
  glyph_text.cpp
  layer.cpp
  message_box.cpp
  raster.cpp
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
# The browser backend, built with Emscripten (in web/).
set(PLATFORM_WEB_SOURCES
  web_application.cpp
  web_dialog_peer.cpp
  web_page.cpp
  web_screen.cpp
  web_window_peer.cpp
  web_zoom.cpp)
