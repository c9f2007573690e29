#pragma once
// The licences of the libraries and fonts the game links or ships: the text
// of the package's copyright file, compiled in (quovana --licenses).

namespace app {

const char* thirdPartyNotices();

}  // namespace app
