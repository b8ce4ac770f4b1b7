# test_support: the helpers of tests/support.h, shared by the tests and the fuzz targets (both include
# this file; the fuzz preset builds no tests). It uses only the inline parts of the geometry header, so
# it takes the include path and no library: each test links the geometry build it tests (the one
# without assertions, or the sources compiled in). GoogleTest appears only in inline functions of its
# header, so it does not link GoogleTest either.
include_guard(GLOBAL)
add_library(test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/support.cpp ${CMAKE_CURRENT_LIST_DIR}/support.h)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_features(test_support PUBLIC cxx_std_17)
target_compile_options(test_support PRIVATE $<TARGET_PROPERTY:vantrel_warnings,INTERFACE_COMPILE_OPTIONS>)
