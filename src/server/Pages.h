#pragma once
// The service's pages for people: plain HTML and CSS written on the
// server, every outside text escaped, sized for a phone first.

#include <string>
#include <vector>

#include "server/Api.h"
#include "server/Http.h"
#include "server/Store.h"

namespace qsrv {

std::string escapeHtml(const std::string& text);
// "/", "/boards/week", "/boards/day", "/players/ID", "/scores/ID", as path segments.
Response renderPage(Store& store, const ApiConfig& config, const std::vector<std::string>& segments);

}  // namespace qsrv
