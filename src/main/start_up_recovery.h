#pragma once

namespace emberkeep {

/// Puts right, in every registered server's folder, what an earlier run that was stopped at any moment left
/// half done, before any command can change a server. Each step tells the user what it put back.
void recover_interrupted_changes();

}  // namespace emberkeep
