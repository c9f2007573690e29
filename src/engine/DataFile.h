#pragma once
// Reading and replacing the files the game keeps in the user's data
// directory. That directory is outside input: anything may have been put at
// a file's name (a FIFO, a device, a directory, a link to another file), so
// only regular files are read, and writes go through a temporary file that
// is made fresh and renamed into place.

#include <string>

namespace pugi {
class xml_document;
}

namespace qe {

enum class DataFileStatus {
    Read,      // a regular file, read whole
    Absent,    // nothing at the path
    Unusable,  // something that is not a regular file, too large, or a read error
};

// Never blocks on a FIFO or follows a link: the path is opened with
// O_NOFOLLOW | O_NONBLOCK and read only when fstat says it is a regular
// file. For Unusable, `why` says what was there ("a FIFO", ...).
DataFileStatus readDataFile(const std::string& path, std::string& contents, std::string& why);

// Writes `contents` to a new temporary file beside `path` (made with
// O_EXCL, so nothing planted there is followed), fsyncs it, renames it over
// `path` and fsyncs the directory: a crash leaves the old file or the new
// one. A link at `path` is replaced, not followed. Clears the temporary
// files of writers that died. False (logged) on failure.
bool replaceDataFile(const std::string& path, const std::string& contents);

// A writer killed half-way leaves its temporary file beside `path`: clears
// those of processes that are gone (a live writer's file is left alone).
void removeStaleTemporaries(const std::string& path);
// The same for every file in `directory` named "<prefix>...<suffix>" (a
// folder of files with names of their own, as the replays are).
void removeStaleTemporaries(const std::string& directory, const std::string& prefix, const std::string& suffix);

// Whether the file at `path` can be replaced: its folder made (with its
// parents) when missing, and a temporary file made and removed beside it as
// replaceDataFile makes one. False with a line for the player in `why` that
// names the folder and the cause.
bool dataFolderWritable(const std::string& path, std::string& why);

// The text of an XML data file: the declaration (version 1.0, UTF-8) put
// before `document`'s nodes, indented by two spaces.
std::string dataFileXml(pugi::xml_document& document);

}  // namespace qe
