#include "platform/windows/zone_files.h"

// Linked into a program as an object of its own, this points the date library at the zone files beside the
// executable as the program starts, for programs (the test executables) whose main is not ours. Without
// the files, every zone stays unknown, as with an unreadable database.
namespace {

const bool k_zone_files_set = emberkeep::windows::use_shipped_zone_files().has_value();

}  // namespace
