#include "commands/core/core_download.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "commands/core/jar_swap.h"
#include "commands/core/jar_validation.h"
#include "commands/core/server_jar.h"
#include "commands/http/requests.h"
#include "commands/models/events.h"
#include "commands/models/text.h"
#include "platform/output_file.h"

namespace emberkeep {
namespace {

using ReportProgress = std::function<void(std::uint8_t percent)>;

struct JarDigests {
  std::string sha256;
  std::string md5;
};

/// Takes an answer's body into the temporary file, hashing it on the way.
class JarReceiver {
 public:
  JarReceiver(Path file, std::string label, ReportProgress report_progress)
      : path_(std::move(file)), label_(std::move(label)), report_progress_(std::move(report_progress)) {}

  Result<> begin(std::uint64_t announced_length) {
    if (announced_length > MAX_CORE_DOWNLOAD_BYTES) return too_large();
    announced_length_ = announced_length;
    EK_TRY(create_folders(path_.parent_path()));
    EK_TRY(remove_file(path_));
    EK_TRY_ASSIGN(file_, OutputFile::create_new(path_));
    return {};
  }

  Result<> add(std::string_view chunk) {
    received_ += chunk.size();
    if (received_ > MAX_CORE_DOWNLOAD_BYTES) {
      file_.reset();
      std::ignore = remove_file(path_);
      return too_large();
    }
    sha256_.update(chunk);
    md5_.update(chunk);
    EK_TRY(file_->write(chunk));
    if (announced_length_ > 0)
      report_progress_(std::min<std::uint64_t>(99, received_ * 100 / announced_length_));
    return {};
  }

  JarDigests finish() { return {.sha256 = sha256_.finish_hex(), .md5 = md5_.finish_hex()}; }

 private:
  Result<> too_large() const { return fail(label_ + " 다운로드 파일이 허용 크기(512MB)를 초과합니다."); }

  Path path_;
  std::string label_;
  ReportProgress report_progress_;
  std::optional<OutputFile> file_;
  std::uint64_t announced_length_ = 0;
  std::uint64_t received_ = 0;
  Digest sha256_{DigestAlgorithm::Sha256};
  Digest md5_{DigestAlgorithm::Md5};
};

Result<JarDigests> receive_jar(HttpClient& client, const CoreDownload& download, const Path& file,
                               const ReportProgress& report_progress) {
  JarReceiver receiver(file, download.label, report_progress);
  const auto received =
      client.download(download.url, {.on_head = std::bind_front(&JarReceiver::begin, &receiver),
                                     .on_chunk = std::bind_front(&JarReceiver::add, &receiver)});
  if (!received) return fail(describe_failure(download.label, received.error()));
  return receiver.finish();
}

Result<> verify_jar(const Path& file, const JarDigests& digests, const CoreDownload& download) {
  if (const auto valid = validate_jar_file(file); !valid) {
    const char* checks = download.expected ? "공식 체크섬과 JAR 전체 구조"
                                           : "공식 체크섬이 제공되지 않아 HTTPS 다운로드 후 JAR 전체 구조";
    return fail(download.label + " 다운로드의 " + checks + " 검증에 실패했습니다: " + valid.error());
  }
  if (!download.expected) return {};

  const bool is_sha256 = download.expected->algorithm == DigestAlgorithm::Sha256;
  if (equals_ignoring_ascii_case(is_sha256 ? digests.sha256 : digests.md5, download.expected->hex)) return {};
  return fail(download.label + " 다운로드의 공식 " + (is_sha256 ? "SHA-256" : "MD5") +
              " 체크섬 검증에 실패했습니다. 파일을 적용하지 않았습니다.");
}

}  // namespace

Result<> download_core_jar(const AppHandle& app, HttpClient& client, const ServerInstance& server,
                           const CoreDownload& download) {
  if (!download.url.starts_with("https://")) {
    return fail(download.label + " 코어는 HTTPS가 아닌 주소에서 자동 다운로드할 수 없습니다.");
  }
  const auto emit_download_progress = [&](std::uint8_t percent) {
    app.emit("download-progress", DownloadProgress{server.id, download.label, percent});
  };
  const Path temporary = Path(server.path) / ".server.jar.emberkeep-download";

  emit_download_progress(0);
  EK_TRY_ASSIGN(const JarDigests digests, receive_jar(client, download, temporary, emit_download_progress));
  if (const auto verified = verify_jar(temporary, digests, download); !verified) {
    std::ignore = remove_file(temporary);
    return verified;
  }
  EK_TRY(sync_to_disk(temporary));
  EK_TRY(install_downloaded_jar(app.state(), server.id, temporary, server_jar_path(server)));
  emit_download_progress(100);
  return {};
}

}  // namespace emberkeep
