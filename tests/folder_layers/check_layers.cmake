cmake_minimum_required(VERSION 3.20)

# Checks that every folder of src/ includes only from the folders its layer may use.
# Run as: cmake -DSRC=<src folder> -P check_layers.cmake   (fails with a list of the bad includes)
#
# Model folders, lowest first. A model file may include its own folder and the folders listed
# after it; nothing else, so no two model folders can include each other.
# The table's rules: the lowest layer, plain C++ that includes nothing of the game.
set(models_rules "")
set(models_common rules)
# The platform includes nothing of the game, so the link's framing may use it.
set(models_net rules common app/platform.h)
# What every model may reach: the platform, and Game and Link as the models see them (their headers
# name the models they own only by declaration).
set(models_app rules common net)
# The router opener: reached only by the programs' main() and the tests, never by a model.
set(models_router rules common net app)
# The proof of a match's cards: seals and checks, below everything that plays a match.
set(models_proof rules common net app)
set(models_profile rules common net app computer/level.h)
set(models_lobby rules common net profile app)
set(models_cards rules common net profile lobby app)
set(models_wager rules common net profile lobby app)
set(models_match rules common net proof profile lobby cards wager app computer/level.h)
# The computer player drives a headless Game through the models.
set(models_computer rules common net proof profile lobby cards wager match app)
# Game and Link as they make and own the models of every layer: above all of them.
set(models_hub rules common net app proof profile lobby cards wager match)
# The shared widgets of ui/ draw what Game and the link hold.
set(models_ui rules common net app)
#
# Screen files (those the folder's CMakeLists.txt adds to kelvex_screens) may include any model
# and the screens of their own folder, of ui/, of the folders their models may use, and the
# card faces and pictures of cards/. A model file never includes a screen file.
set(shared_screens ui cards)
# Files that may include any folder: the programs' main() and the screen flow, which makes every screen.
set(top_files app/main.cpp computer/main.cpp ui/screen_flow.cpp)

# The model folders in the order above: each may use only folders before it, so the graph itself
# has no ring.
set(model_order rules common net app router proof profile lobby cards wager match computer hub)
foreach(folder ${model_order})
    list(FIND model_order ${folder} at)
    foreach(used ${models_${folder}})
        string(REGEX MATCH "^[^/]+" used_folder "${used}")
        list(FIND model_order ${used_folder} used_at)
        if(NOT used STREQUAL used_folder)
            continue() # a single file
        endif()
        if(used_at EQUAL -1 OR NOT used_at LESS at)
            message(FATAL_ERROR "the layer list makes a ring: ${folder} uses ${used_folder}")
        endif()
    endforeach()
endforeach()

if(NOT SRC)
    message(FATAL_ERROR "usage: cmake -DSRC=<src folder> -P check_layers.cmake")
endif()
get_filename_component(SRC ${SRC} ABSOLUTE)

# The screen files, from each folder's target_sources(kelvex_screens ...).
set(screens "")
file(GLOB lists RELATIVE ${SRC} ${SRC}/*/CMakeLists.txt)
foreach(list ${lists})
    get_filename_component(folder ${list} DIRECTORY)
    file(READ ${SRC}/${list} text)
    string(REGEX MATCHALL "target_sources\\(kelvex_screens[^)]*\\)" blocks "${text}")
    foreach(block ${blocks})
        string(REGEX MATCHALL "[A-Za-z0-9_]+\\.(h|cpp)" names "${block}")
        foreach(name ${names})
            list(APPEND screens ${folder}/${name})
        endforeach()
    endforeach()
endforeach()

set(bad "")
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
foreach(source ${sources})
    if(source IN_LIST top_files)
        continue()
    endif()
    string(REGEX MATCH "^[^/]+" folder "${source}")
    if(NOT DEFINED models_${folder})
        list(APPEND bad "${source}: folder ${folder} has no place in the layers (add it to check_layers.cmake)")
        continue()
    endif()
    set(screen OFF)
    if(source IN_LIST screens)
        set(screen ON)
    endif()
    file(STRINGS ${SRC}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+/[^\"]+\"")
    foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" target "${line}")
        string(REGEX MATCH "^[^/]+" target_folder "${target}")
        if(NOT EXISTS ${SRC}/${target})
            continue() # a generated header or a library's
        endif()
        if(NOT screen AND target IN_LIST screens)
            list(APPEND bad "${source}: a model includes the screen file ${target}")
            continue()
        endif()
        if(target_folder STREQUAL folder)
            continue()
        endif()
        set(allowed ${models_${folder}})
        if(target IN_LIST allowed OR target_folder IN_LIST allowed)
            continue()
        endif()
        if(screen AND NOT target IN_LIST screens)
            continue() # a screen draws any model
        endif()
        if(screen AND target_folder IN_LIST shared_screens)
            continue()
        endif()
        list(JOIN allowed ", " uses)
        list(APPEND bad "${source}: includes ${target}, but ${folder}/ may use only: ${uses}")
    endforeach()
endforeach()

if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "Includes across layers:\n  ${text}")
endif()
list(LENGTH sources count)
list(LENGTH screens screen_count)
if(count EQUAL 0 OR screen_count EQUAL 0)
    message(FATAL_ERROR "no sources or no screen files found under ${SRC}")
endif()
message(STATUS "folder layers: ${count} files, every include within its layer")
