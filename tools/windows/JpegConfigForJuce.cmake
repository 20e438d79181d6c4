cmake_minimum_required(VERSION 3.22)
# Edits libjpeg's installed jconfig.h for JUCE (argument: -DJCONFIG=...). JUCE includes jpeglib.h inside a
# namespace of its own, after windows.h, whose rpcndr.h has already declared `boolean` as unsigned char. The
# Windows jconfig.h then leaves out its own declaration, the same type, and JUCE's
# `using jpeglibNamespace::boolean` finds nothing. Declared always, it is the type the library was built with.
file(READ "${JCONFIG}" text)
string(REPLACE "#ifndef __RPCNDR_H__" "#if 1 /* also inside JUCE's namespace, beside rpcndr.h's */" edited "${text}")
if(edited STREQUAL text AND NOT text MATCHES "also inside JUCE's namespace")
    message(FATAL_ERROR "${JCONFIG} does not declare boolean as expected")
endif()
file(WRITE "${JCONFIG}" "${edited}")
