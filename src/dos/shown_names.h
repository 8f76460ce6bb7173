#pragma once
// The names files are given in messages. A table the user named directly
// is opened through a link in its configuration directory; every message of
// the file layer and the table names the user's own file instead, and so
// does one about its memo file (the same name with its own extension). A
// file on a drive of its own (a directory DOS names cannot say) is named
// in the form the user knows it by (host::FileSystem::ShownPath).

#include <string>
#include <vector>

// From now on the files at paths (any extension, any case) are named as
// shown (with the extension of the file named); no paths: none.
void ShowFilesAs(const std::vector<std::string>& paths, const std::string& shown);
// Whether path is one of those files.
bool HasShownName(const std::string& path);
// The name messages give the file at path.
std::string ShownFileName(const std::string& path);
