#pragma once

#include "shell/application.h"

namespace emberkeep {

constexpr char k_product_name[] = "Emberkeep";

/// The compiled-in configuration, web assets and window icon. Reads no file.
[[nodiscard]] Result<ApplicationContext> build_application_context();

}  // namespace emberkeep
