cmake_minimum_required(VERSION 3.22)
# Fails unless the Windows binary DLL imports only DLLs that every Windows system has, read from its import
# table with the MinGW objdump. Arguments: -DOBJDUMP=... -DBINARY=...
set(system_dlls
    advapi32 comctl32 comdlg32 crypt32 d2d1 dwrite dxgi gdi32 imm32 kernel32 msvcrt ole32 oleaut32 opengl32
    rpcrt4 setupapi shell32 shlwapi user32 uuid version winhttp wininet winmm ws2_32 wsock32)

execute_process(COMMAND "${OBJDUMP}" -p "${BINARY}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${BINARY}")
endif()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" entries "${dump}")
if(NOT entries)
    message(FATAL_ERROR "No import table in ${BINARY}")
endif()

set(foreign)
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^DLL Name: (.+)\\.[dD][lL][lL]$" "\\1" name "${entry}")
    string(TOLOWER "${name}" name)
    message(STATUS "imports ${name}.dll")
    if(NOT name IN_LIST system_dlls AND NOT name MATCHES "^api-ms-win-")
        list(APPEND foreign "${name}.dll")
    endif()
endforeach()

if(foreign)
    message(FATAL_ERROR "${BINARY} imports DLLs that Windows does not have: ${foreign}")
endif()
