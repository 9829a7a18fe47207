// The player-file reader on whatever player.tmp may hold after a damaged or edited archive: a
// fresh game starts up on it (the plain archiver unpacks it as the real one would), and a
// profile that loads is then taken to the deck screen and the wager screen, as a match would.

#include "headless_game.h"

#include "cards/frm_cards.h"
#include "match/match.h"
#include "profile/frm_splash.h"
#include "profile/player_archive.h"
#include "profile/player_file.h"
#include "wager/frm_wager.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

using namespace fuzz;

void checkLoaded(Game& game)
{
    const PlayerLists lists = game.lists();
    if (!lists.isComplete() || !player_file::hasValidCards(lists))
        fail("a profile was loaded that is not whole");
    // What the program saves of it reads back the same.
    const std::optional<PlayerLists> again = player_file::read(player_file::format(lists));
    if (!again || *again != lists)
        fail("a loaded profile does not read back as it was written");
    game.currentOrNewMatch().loadCards();
    game.currentOrNewMatch().loadWager().enterScreen(lists.detail(Detail::Credits));
    settle(2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HeadlessGame headless;
    Game& game = *headless.game;
    {
        QFile archive(game.filePath(PlayerArchive::kArchive));
        if (!archive.open(QIODevice::WriteOnly)
            || archive.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fail("cannot write the scratch archive");
    }
    game.start();
    for (int pass = 0; pass < 16 && !game.splash().loadComplete() && !game.hasEnded(); ++pass)
        settle();
    // Start-up ends one way or the other: loaded, or "Player file corrupted!" and the end.
    if (game.splash().loadComplete() == game.hasEnded())
        fail("start-up neither loaded the profile nor ended");
    if (game.splash().loadComplete())
        checkLoaded(game);
    else if (QFile::exists(game.filePath(PlayerArchive::kPlainFile)))
        fail("a refused player.tmp was left behind");
    return 0;
}
