#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "commands/dispatch/command_table.h"
#include "shell/asset_table.h"
#include "shell/event_hub.h"

// The kinds of response that the bridge gives. `until_sent` is kept until the last byte has been written.
namespace emberkeep {

/// The file of the request's path ("/" is "/index.html") under the security policy `csp`, still compressed
/// when the client accepts Brotli; 404 for a path that the table does not hold.
void respond_with_asset(AssetTable assets, const std::string& csp, const httplib::Request& request,
                        httplib::Response& response);

/// 200 with the result, or 400 with the error text as a JSON string.
void respond_with_answer(Answer answer, std::shared_ptr<void> until_sent, httplib::Response& response);

/// Server-sent events, until `stream` ends or the client goes away.
void respond_with_events(std::shared_ptr<EventStream> stream, std::shared_ptr<void> until_sent,
                         httplib::Response& response);

}  // namespace emberkeep
