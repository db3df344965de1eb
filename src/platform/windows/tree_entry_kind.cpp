#include "platform/windows/tree_entry_kind.h"

namespace emberkeep {
namespace {

// Not every SDK names these.
constexpr DWORD k_tag_wsl_fifo = 0x80000024;
constexpr DWORD k_tag_wsl_character_device = 0x80000025;
constexpr DWORD k_tag_wsl_block_device = 0x80000026;

}  // namespace

std::optional<LeftOutKind> left_out_kind(const EntryShape& shape) {
  if (shape.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    switch (shape.reparse_tag) {
      case IO_REPARSE_TAG_AF_UNIX:
        return LeftOutKind::Socket;
      case k_tag_wsl_fifo:
        return LeftOutKind::Pipe;
      case k_tag_wsl_character_device:
      case k_tag_wsl_block_device:
        return LeftOutKind::Device;
      default:
        if (IsReparseTagNameSurrogate(shape.reparse_tag)) return LeftOutKind::Link;
    }
  }
  if (!shape.on_disk) return LeftOutKind::Device;
  return std::nullopt;
}

}  // namespace emberkeep
