#include "commands/storage/storage_status.h"

#include <algorithm>

#include "commands/models/utf8.h"
#include "commands/storage/data_root.h"

namespace emberkeep {

StorageStatus describe_storage(const Path& root, VolumeSpace space) {
  constexpr uint64_t k_low_bytes = uint64_t{5} << 30;
  const auto [total, available] = space;
  const uint64_t used = total - std::min(available, total);
  const bool low = available < k_low_bytes || (available <= UINT64_MAX / 10 && available * 10 < total);
  return {.path = to_utf8_lossy(root.string()),
          .total_bytes = total,
          .available_bytes = available,
          .used_percent = total == 0 ? 0 : static_cast<double>(used) / static_cast<double>(total) * 100,
          .low = low,
          .message = low ? "Emberkeep 데이터가 저장되는 드라이브의 여유 공간이 부족합니다."
                         : "Emberkeep 데이터가 저장되는 드라이브의 여유 공간이 충분합니다."};
}

Result<StorageStatus> get_storage_status() {
  EK_TRY_ASSIGN(const Path root, data_root());
  EK_TRY(create_folders(root));
  const Result<VolumeSpace> whole = volume_space(root);
  if (!whole) return fail("전체 저장공간을 확인하지 못했습니다: " + whole.error());
  const Result<VolumeSpace> left = volume_space(root);
  if (!left) return fail("남은 저장공간을 확인하지 못했습니다: " + left.error());
  return describe_storage(root,
                          {.total_bytes = whole->total_bytes, .available_bytes = left->available_bytes});
}

}  // namespace emberkeep
