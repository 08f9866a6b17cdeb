# The native bridge against a real JVM: small Java classes of our own in the package
# org.lumox.cpp record what the native side calls, and call its exported native methods back.
# Built and run when a JDK (javac and libjvm) is found; not in the sanitizer build, where the
# JVM's own signal handling and allocations do not mix with the sanitizers.

if(HONEYTALE_SANITIZE OR NOT TARGET honeytale_game OR NOT HONEYTALE_JNI_INCLUDE_DIRS)
  return()
endif()

list(GET HONEYTALE_JNI_INCLUDE_DIRS 0 _ht_jni_include)
get_filename_component(_ht_jdk_home ${_ht_jni_include} DIRECTORY)
find_program(HONEYTALE_JAVAC javac HINTS ${_ht_jdk_home}/bin NO_DEFAULT_PATH)
find_library(HONEYTALE_JVM_LIBRARY jvm HINTS ${_ht_jdk_home}/lib/server ${_ht_jdk_home}/lib NO_DEFAULT_PATH)
if(NOT HONEYTALE_JAVAC OR NOT HONEYTALE_JVM_LIBRARY)
  message(STATUS "JVM test skipped: no javac or libjvm beside ${_ht_jni_include}")
  return()
endif()

set(_ht_jvm_dir ${CMAKE_CURRENT_SOURCE_DIR}/jvm)
file(GLOB _ht_jvm_java CONFIGURE_DEPENDS ${_ht_jvm_dir}/java/org/lumox/cpp/*.java)
set(_ht_jvm_classes ${CMAKE_CURRENT_BINARY_DIR}/jvm-classes)
add_custom_command(
  OUTPUT ${_ht_jvm_classes}/stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_ht_jvm_classes}
  COMMAND ${HONEYTALE_JAVAC} -encoding UTF-8 -d ${_ht_jvm_classes} ${_ht_jvm_java}
  COMMAND ${CMAKE_COMMAND} -E touch ${_ht_jvm_classes}/stamp
  DEPENDS ${_ht_jvm_java}
  COMMENT "Compiling the JVM test's Java classes"
  VERBATIM)
add_custom_target(honeytale_jvm_classes DEPENDS ${_ht_jvm_classes}/stamp)

file(GLOB _ht_jvm_sources CONFIGURE_DEPENDS ${_ht_jvm_dir}/*.cpp)
add_executable(honeytale_jvm_tests ${_ht_jvm_sources})
add_dependencies(honeytale_jvm_tests honeytale_jvm_classes)
target_link_libraries(honeytale_jvm_tests PRIVATE honeytale_game honeytale_engine ${HONEYTALE_JVM_LIBRARY}
                      GTest::gtest GTest::gtest_main)
target_include_directories(honeytale_jvm_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_compile_definitions(honeytale_jvm_tests PRIVATE
  HONEYTALE_JVM_CLASSES="${_ht_jvm_classes}"
  HONEYTALE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  HONEYTALE_BINARY_DIR="${PROJECT_BINARY_DIR}")
# The JVM finds the native methods by their exported names in the program, as on the phone.
set_target_properties(honeytale_jvm_tests PROPERTIES ENABLE_EXPORTS ON)
gtest_discover_tests(honeytale_jvm_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS jvm)
