#include "commands/core/core_download.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include "commands/core/arriving_jar_check.h"
#include "commands/core/jar_swap.h"
#include "commands/core/jar_validation.h"
#include "commands/core/server_jar.h"
#include "commands/http/requests.h"
#include "commands/models/events.h"
#include "commands/models/text.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

using ReportProgress = std::function<void(std::uint8_t percent)>;

/// Takes an answer's body into the temporary file, and hands it to the check of its bytes on the way.
class JarReceiver {
 public:
  JarReceiver(Path file, const CoreDownload& download, ReportProgress report_progress)
      : path_(std::move(file)),
        label_(download.label),
        algorithm_(download.expected ? std::optional(download.expected->algorithm) : std::nullopt),
        report_progress_(std::move(report_progress)) {}

  Result<> begin(std::uint64_t announced_length) {
    if (announced_length > MAX_CORE_DOWNLOAD_BYTES) return too_large();
    announced_length_ = announced_length;
    received_ = 0;
    written_back_ = 0;
    batch_.clear();
    EK_TRY(create_folders(path_.parent_path()));
    EK_TRY(remove_file(path_));
    EK_TRY_ASSIGN(file_, OutputFile::create_new(path_));
    check_.reset();
    check_.emplace(algorithm_, max_jar_inflated_bytes());
    return {};
  }

  Result<> add(std::string_view chunk) {
    received_ += chunk.size();
    if (received_ > MAX_CORE_DOWNLOAD_BYTES) {
      file_.reset();
      std::ignore = remove_file(path_);
      return too_large();
    }
    EK_TRY(file_->write(chunk));
    // Handed on in batches, so that the check's thread wakes a few times a megabyte, not for every chunk.
    batch_.append(chunk);
    if (batch_.size() >= k_batch_bytes) hand_on_batch();
    if (received_ - written_back_ >= k_write_back_bytes) {
      file_->start_writing_back();
      written_back_ = received_;
    }
    if (announced_length_ > 0) {
      // Only a change is worth an event: a chunk is a small part of a percent.
      const auto percent =
          static_cast<std::uint8_t>(std::min<std::uint64_t>(99, received_ * 100 / announced_length_));
      if (percent != reported_percent_) report_progress_(reported_percent_ = percent);
    }
    return {};
  }

  /// What the check of the bytes found, once they are all in; nothing when no body began.
  [[nodiscard]] ArrivedJarFindings findings() {
    if (!check_) return {};
    hand_on_batch();
    return check_->finish();
  }

 private:
  static constexpr std::size_t k_batch_bytes = 1024 * 1024;
  static constexpr std::uint64_t k_write_back_bytes = 8 * 1024 * 1024;

  void hand_on_batch() {
    check_->add(batch_);
    batch_.clear();
  }

  Result<> too_large() const { return fail(label_ + " 다운로드 파일이 허용 크기(512MB)를 초과합니다."); }

  Path path_;
  std::string label_;
  std::optional<DigestAlgorithm> algorithm_;
  ReportProgress report_progress_;
  std::optional<OutputFile> file_;
  std::optional<ArrivingJarCheck> check_;
  std::string batch_;
  std::uint64_t written_back_ = 0;
  std::uint64_t announced_length_ = 0;
  std::uint64_t received_ = 0;
  /// The start, 0, has been reported before the download.
  std::uint8_t reported_percent_ = 0;
};

Result<ArrivedJarFindings> receive_jar(HttpClient& client, const CoreDownload& download, const Path& file,
                                       const ReportProgress& report_progress) {
  JarReceiver receiver(file, download, report_progress);
  const auto received =
      client.download(download.url, {.on_head = std::bind_front(&JarReceiver::begin, &receiver),
                                     .on_chunk = std::bind_front(&JarReceiver::add, &receiver)});
  if (!received) return fail(describe_failure(download.label, received.error()));
  return receiver.findings();
}

/// Validates the whole archive, but for the entries already read on the way in, while the file goes to the
/// disk; then compares the digest taken on the way in.
Result<> verify_jar(const Path& file, const CoreDownload& download, const ArrivedJarFindings& findings) {
  Result<> synced;
  Result<> valid;
  {
    const std::jthread sync([&] { synced = sync_to_disk(file); });
    valid = validate_received_jar_file(file, findings.entries);
  }
  const std::optional<std::string>& digest = findings.digest_hex;
  if (!valid) {
    const char* checks = download.expected ? "공식 체크섬과 JAR 전체 구조"
                                           : "공식 체크섬이 제공되지 않아 HTTPS 다운로드 후 JAR 전체 구조";
    return fail(download.label + " 다운로드의 " + checks + " 검증에 실패했습니다: " + valid.error());
  }
  if (download.expected) {
    const bool is_sha256 = download.expected->algorithm == DigestAlgorithm::Sha256;
    if (!digest || !equals_ignoring_ascii_case(*digest, download.expected->hex)) {
      return fail(download.label + " 다운로드의 공식 " + (is_sha256 ? "SHA-256" : "MD5") +
                  " 체크섬 검증에 실패했습니다. 파일을 적용하지 않았습니다.");
    }
  }
  return synced;
}

}  // namespace

Result<> download_core_jar(const AppHandle& app, HttpClient& client, const ServerInstance& server,
                           const CoreDownload& download, const BeforeJarSwap& before_swap) {
  if (!download.url.starts_with("https://")) {
    return fail(download.label + " 코어는 HTTPS가 아닌 주소에서 자동 다운로드할 수 없습니다.");
  }
  const auto emit_download_progress = [&](std::uint8_t percent) {
    app.emit("download-progress", DownloadProgress{server.id, download.label, percent});
  };
  const Path temporary = path_from_utf8(server.path) / ".server.jar.emberkeep-download";

  emit_download_progress(0);
  EK_TRY_ASSIGN(const ArrivedJarFindings findings,
                receive_jar(client, download, temporary, emit_download_progress));
  if (const auto verified = verify_jar(temporary, download, findings); !verified) {
    std::ignore = remove_file(temporary);
    return verified;
  }
  if (const Result<> ready = before_swap ? before_swap() : Result<>(); !ready) {
    std::ignore = remove_file(temporary);
    return ready;
  }
  EK_TRY(install_downloaded_jar(app.state(), server.id, temporary, server_jar_path(server)));
  emit_download_progress(100);
  return {};
}

}  // namespace emberkeep
