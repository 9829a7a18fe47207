# The archiver's identity: a digest of the files it is built from. It is built into the archiver,
# which prints it for --version, and into the programs, which recognise their archiver by finding
# it in the file. Stripping, which packagers do to every program, keeps it; a different archiver,
# or another file in its place, lacks it.
# Sets KVXDATA_IDENTITY and writes ${KELVEX_GENERATED_DIR}/archiver_identity.h.
function(kelvex_archiver_identity)
    set(digests "")
    set(sources "")
    foreach(source IN LISTS ARGN)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(SHA256 ${source} digest)
        string(APPEND digests "${digest}")
        list(APPEND sources ${source})
    endforeach()
    string(SHA256 identity "${digests}")
    string(SUBSTRING ${identity} 0 32 KVXDATA_IDENTITY)
    set(KVXDATA_IDENTITY ${KVXDATA_IDENTITY} PARENT_SCOPE)
    # A changed source changes the identity at the next build.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/archiver_identity.h.in ${KELVEX_GENERATED_DIR}/archiver_identity.h @ONLY)
endfunction()
