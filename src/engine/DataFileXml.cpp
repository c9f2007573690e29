#include <pugixml.hpp>
#include <sstream>

#include "engine/DataFile.h"

// The same on every system (DataFile.cpp and DataFileWindows.cpp hold the
// files' reading and replacing).

namespace qe {

std::string dataFileXml(pugi::xml_document& document) {
    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace qe
