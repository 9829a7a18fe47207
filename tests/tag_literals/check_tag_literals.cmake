# Fails when a message tag of the catalogue stands as a string literal in the program's sources
# outside the catalogue itself: every message is built, and every tag read, through the
# catalogue's names, so a mistyped tag cannot compile. Comments may name tags.
#
#   cmake -DSOURCE_DIR=<repository>/src -P check_tag_literals.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repository>/src -P check_tag_literals.cmake")
endif()

# The tags, read from the catalogue's own table, so that a new tag is checked without a change here.
set(catalogue "${SOURCE_DIR}/net/message_catalogue.cpp")
file(READ "${catalogue}" table)
string(REGEX MATCHALL "QLatin1StringView\\(\"\\[[^\"]*\\]\"\\)" entries "${table}")
set(patterns "")
foreach(entry IN LISTS entries)
    string(REGEX MATCH "\\[[^\"]*\\]" tag "${entry}")
    string(REGEX REPLACE "([][.+*?^$()|\\\\])" "\\\\\\1" escaped "${tag}")
    list(APPEND patterns "${escaped}")
endforeach()
list(LENGTH patterns count)
if(count LESS 13)
    message(FATAL_ERROR "found only ${count} tags in ${catalogue}: has its table changed shape?")
endif()
list(JOIN patterns "|" alternatives)
# A string literal (from its opening quote, on one line) that holds a tag.
set(literal "\"[^\"\n]*(${alternatives})")

file(GLOB_RECURSE sources LIST_DIRECTORIES false "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(FILTER sources EXCLUDE REGEX "/net/message_catalogue\\.(h|cpp)$")
set(found "")
foreach(source IN LISTS sources)
    file(READ "${source}" text)
    # Comments go, their newlines stay, so the line numbers hold.
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    set(consumed 0)
    while(TRUE)
        string(REGEX MATCH "${literal}" hit "${text}")
        if(hit STREQUAL "")
            break()
        endif()
        set(tag "${CMAKE_MATCH_1}")
        string(FIND "${text}" "${hit}" at)
        string(SUBSTRING "${text}" 0 ${at} before)
        string(REGEX MATCHALL "\n" breaks "${before}")
        list(LENGTH breaks lines)
        math(EXPR consumed "${consumed} + ${lines}")
        math(EXPR line "${consumed} + 1")
        file(RELATIVE_PATH shown "${SOURCE_DIR}/.." "${source}")
        list(APPEND found "${shown}:${line}: ${tag}")
        string(LENGTH "${hit}" length)
        math(EXPR rest "${at} + ${length}")
        string(SUBSTRING "${text}" ${rest} -1 text)
    endwhile()
endforeach()

if(found)
    list(LENGTH found total)
    list(JOIN found "\n  " listed)
    message(FATAL_ERROR "${total} message tags written as literals; use MessageTag and messageText() "
                        "(src/net/message_catalogue.h):\n  ${listed}")
endif()
message(STATUS "No tag literal outside the catalogue (${count} tags checked).")
