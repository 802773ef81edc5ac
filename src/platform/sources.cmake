set(PLATFORM_SOURCES application.cpp)
