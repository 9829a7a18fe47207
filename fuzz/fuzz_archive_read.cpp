// The archiver's reading of an archive: the fuzzer's bytes as player.kvx, unpacked with the
// game's password into a scratch folder that is emptied after each input. An archive is either
// unpacked to one player.tmp of at most 16 MiB or refused with nothing left behind.

#include "files.h"
#include "zip_archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kPassword = "Fig3Otter9Mailbox!";

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "kelvex fuzz: %s\n", what);
    std::abort();
}

fs::path& scratch()
{
    static fs::path path;
    return path;
}

void removeScratch()
{
    std::error_code error;
    fs::remove_all(scratch(), error);
}

// Under /dev/shm when it can be written (no disk syncs), else the temporary folder.
const fs::path& scratchFolder()
{
    if (scratch().empty()) {
        std::error_code error;
        const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path(error);
        std::string name = (base / "kelvex-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            fail("cannot make a scratch folder");
        scratch() = name;
        std::atexit(removeScratch);
    }
    return scratch();
}

int entries(const fs::path& folder)
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& folder = scratchFolder();
    const fs::path archive = folder / "player.kvx";
    const fs::path plain = folder / kvxdata::kMemberName;
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out)
            fail("cannot write the scratch archive");
    }
    bool unpacked = false;
    try {
        kvxdata::extractArchive(archive.string(), kPassword, folder);
        unpacked = true;
    } catch (const std::exception&) {
        // Refused: the one outcome besides a whole player.tmp.
    }
    std::error_code error;
    if (unpacked) {
        const auto length = fs::file_size(plain, error);
        if (error || length > std::uintmax_t(kvxdata::kLargestMember))
            fail("an unpacked player.tmp is missing or too big");
    }
    if (entries(folder) != (unpacked ? 2 : 1))
        fail("the archiver left something behind");
    fs::remove(plain, error);
    fs::remove(archive, error);
    return 0;
}
