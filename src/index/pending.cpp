// Placeholder bodies until the file layer underneath is in place.
#include "index/directory_reader.h"
#include "index/index_build.h"
#include "index/index_file.h"
#include "index/key_entry.h"
#include "index/pick_list.h"

std::string currentKey;
bool indexOk = true;
bool indexChanged = false;
bool keyValid = false;
PickList directoryList;
bool directoryListed = false;
bool appendToList = false;

void InitIndexCache(int) {}
bool MakeIndex(IndexFile&, const std::string&, int) { return indexOk = false; }
bool OpenIndex(IndexFile&, const std::string&, int) { return indexOk = false; }
void CloseIndex(IndexFile&) {}
void ClearKey(IndexFile&) {}
bool FindKey(IndexFile&) { return indexOk = false; }
void SearchKey(IndexFile&) { indexOk = false; }
void NextKey(IndexFile&) { indexOk = false; }
void PrevKey(IndexFile&) { indexOk = false; }
void AddKey(IndexFile&) { indexOk = false; }
void RefreshIndex(IndexFile&, bool) {}
int CompareKeys(const std::string&, const std::string&, int32_t, int32_t) { return 0; }
void InstallKeySource(KeySource) {}
bool BuildIndex(IndexFile&, const std::string&, int) { return indexOk = false; }
std::string EnterKey(IndexFile&, const std::string& proposal, int, int) { return proposal; }
void InitPickList() {}
bool CreatePickList(PickList&, int, int) { return false; }
void FreePickList(PickList&) {}
bool FindEntry(PickList&, const std::string&) { return false; }
bool HasEntry(PickList&, const std::string&) { return false; }
bool AddEntry(PickList&, const std::string&) { return false; }
std::string CurrentEntry(const PickList&) { return {}; }
void NextEntry(PickList&) {}
void PrevEntry(PickList&) {}
void SetPickListWindow(int, int, int, int) {}
std::string PickFromList(PickList&, const std::string& proposal, int, int, bool& present) {
  present = false;
  return proposal;
}
void InitDirectoryReader() {}
bool ReadDirectory(const std::string&) { return false; }
void PickDirectoryEntry(std::string&) {}
void ReleaseDirectoryList() {}
