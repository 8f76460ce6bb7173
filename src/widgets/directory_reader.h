#pragma once
// Reads the names of the files matching a DOS file specification into a pick
// list (at most 500 names), and lets the user pick one or type a name.

#include <string>

#include "screen/pick_list.h"

inline constexpr int kDirectoryListCapacity = 500;

extern PickList directoryList;  // entry length 12, capacity 500
extern bool directoryListed;    // the list holds a read and can be picked from
extern bool appendToList;       // the next read adds to the list of the last one

// Initialisation step of the module.
void InitDirectoryReader();

// Reads the names of the normal files matching spec, with a counter and a
// cancel question. False when the search failed at its start.
bool ReadDirectory(const std::string& spec);
// Lets the user pick a name from the list (or type one) at the cursor;
// name is the proposal on entry and the name chosen (at most 15) on return.
void PickDirectoryEntry(std::string& name);
// Must follow every ReadDirectory, also a failed one.
void ReleaseDirectoryList();
