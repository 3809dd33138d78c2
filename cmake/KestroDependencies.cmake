# C++ dependencies built by scripts/setup into ${KESTRO_DEPS_PREFIX} (one prefix per architecture).
if(NOT KESTRO_DEPS_PREFIX)
  message(FATAL_ERROR "KESTRO_DEPS_PREFIX is not set (scripts/test sets it).")
endif()
list(APPEND CMAKE_PREFIX_PATH ${KESTRO_DEPS_PREFIX})

find_package(jsoncpp CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(GTest CONFIG REQUIRED)

add_library(kestro::jsoncpp INTERFACE IMPORTED GLOBAL)
target_link_libraries(kestro::jsoncpp INTERFACE jsoncpp_static)

add_library(kestro::pugixml INTERFACE IMPORTED GLOBAL)
if(TARGET pugixml::static)
  target_link_libraries(kestro::pugixml INTERFACE pugixml::static)
else()
  target_link_libraries(kestro::pugixml INTERFACE pugixml::pugixml)
endif()
