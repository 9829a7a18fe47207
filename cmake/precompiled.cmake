# Qt's headers are most of what each file compiles. The models and the screens each precompile their
# share once (cmake/pch/) and the programs and tests reuse it, so a build parses them twice, not once
# a file. A shared header holds nothing that reads a target's own definitions (Qt Test's header
# reads the test's folder and its Qt modules), or the compiler would refuse it.
option(KELVEX_PCH "Precompile the Qt headers" ON)
if(KELVEX_PCH)
    # A header the compiler cannot use is parsed again in every file: say so.
    add_compile_options(-Winvalid-pch)
endif()

# `target` precompiles cmake/pch/`header` for itself and for the targets that reuse it.
function(kelvex_precompile target header)
    if(KELVEX_PCH)
        target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
    endif()
endfunction()

# `target` reuses what `holder` precompiled.
function(kelvex_reuse_precompiled target holder)
    if(KELVEX_PCH)
        target_precompile_headers(${target} REUSE_FROM ${holder})
    endif()
endfunction()
