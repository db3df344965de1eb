/*
 * Holds YAML texts in pairs, before and after a save, which the save tests compare byte for byte.
 * Modern servers have one file for the defaults and one for each dimension, while the legacy text
 * keeps all worlds in sections of a single file. Anything a save should leave alone must be
 * changed in both texts of a pair, and the values in the `_saved` texts follow the record that the
 * tests save.
 */
#pragma once

#include <string_view>

// Paper configuration files as a server writes them, with a user's own comments and values added by hand.
namespace emberkeep::test {

// Each oddity here checks one rule of the line edit. The comment behind `enabled` stays, but "#
// ores first" goes, because a list is replaced as a whole. The unknown key `custom-note` keeps its
// place and quotes, and the missing `use-permission` is added behind it at the end of the section.
// The tag and the single quotes under `chunks` must come through unchanged.
inline constexpr std::string_view k_modern_defaults = R"(# Paper world defaults, edited by hand.
# Keep the comments.

_version: 30
anticheat:
  anti-xray:
    enabled: false  # off until the spawn is built
    engine-mode: 1
    hidden-blocks:
    # ores first
    - copper_ore
    - diamond_ore
    lava-obscures: false
    max-block-height: 64
    replacement-blocks:
    - stone
    update-radius: 2
    custom-note: "true"
  obfuscation:
    items:
      hide-durability: false
chunks:
  delay: !!int 10
  label: 'quoted'
)";

/// The same after a save of `k_saved`: only the managed lines differ.
inline constexpr std::string_view k_modern_defaults_saved = R"(# Paper world defaults, edited by hand.
# Keep the comments.

_version: 30
anticheat:
  anti-xray:
    enabled: true  # off until the spawn is built
    engine-mode: 2
    hidden-blocks:
    - diamond_ore
    - gold_ore
    lava-obscures: true
    max-block-height: 128
    replacement-blocks:
    - stone
    - deepslate
    update-radius: 1
    custom-note: "true"
    use-permission: false
  obfuscation:
    items:
      hide-durability: false
chunks:
  delay: !!int 10
  label: 'quoted'
)";

// Written with escapes because the CRLF line ends are part of the test and a raw string would not
// show them. The section has only `enabled`, so the save has to add the other keys.
inline constexpr std::string_view k_modern_nether =
    "# Nether overrides\r\n"
    "_version: 30\r\n"
    "anticheat:\r\n"
    "  anti-xray:\r\n"
    "    enabled: false\r\n"
    "entities:\r\n"
    "  spawning: {}\r\n";

// The seven added keys follow in alphabetical order and take over the file's CRLF ends; a bare
// line feed would leave mixed ends. Mode, height and radius match the main file, but both lists
// are the Nether's own. `entities` after the section must stay where it was.
inline constexpr std::string_view k_modern_nether_saved =
    "# Nether overrides\r\n"
    "_version: 30\r\n"
    "anticheat:\r\n"
    "  anti-xray:\r\n"
    "    enabled: true\r\n"
    "    engine-mode: 2\r\n"
    "    hidden-blocks:\r\n"
    "    - ancient_debris\r\n"
    "    - bone_block\r\n"
    "    - glowstone\r\n"
    "    - magma_block\r\n"
    "    - nether_bricks\r\n"
    "    - nether_gold_ore\r\n"
    "    - nether_quartz_ore\r\n"
    "    - polished_blackstone_bricks\r\n"
    "    lava-obscures: true\r\n"
    "    max-block-height: 128\r\n"
    "    replacement-blocks:\r\n"
    "    - basalt\r\n"
    "    - blackstone\r\n"
    "    - gravel\r\n"
    "    - netherrack\r\n"
    "    - soul_sand\r\n"
    "    - soul_soil\r\n"
    "    update-radius: 1\r\n"
    "    use-permission: false\r\n"
    "entities:\r\n"
    "  spawning: {}\r\n";

// Mixes two list styles: `hidden-blocks` is in brackets with a comment behind it, and the items of
// `replacement-blocks` stand two blanks deeper than their key. The Nether section has just
// `enabled`, and the End has no section at all.
inline constexpr std::string_view k_legacy_paper = R"(# This is the main configuration file for Paper.
verbose: false
config-version: 20
settings:
  console-has-all-permissions: "true"
world-settings:
  default:
    max-auto-save-chunks-per-tick: 24
    anti-xray:
      enabled: false
      engine-mode: 1
      max-block-height: 64
      update-radius: 2
      lava-obscures: false
      use-permission: false
      hidden-blocks: [gold_ore, 'iron_ore']  # short list
      replacement-blocks:
        - stone
  survival_nether:
    anti-xray:
      enabled: false # nether
    keep-spawn-loaded: true

# end of file
)";

// The bracketed list becomes one item per line and its comment moves up to the key. In
// `replacement-blocks` the new "deepslate" takes the deeper indent of "stone" above it. Keys that
// were present keep the user's order, and the ones added for the Nether are alphabetical. The new
// End section goes in before the blank line, so the closing comment stays last.
inline constexpr std::string_view k_legacy_paper_saved = R"(# This is the main configuration file for Paper.
verbose: false
config-version: 20
settings:
  console-has-all-permissions: "true"
world-settings:
  default:
    max-auto-save-chunks-per-tick: 24
    anti-xray:
      enabled: true
      engine-mode: 2
      max-block-height: 128
      update-radius: 1
      lava-obscures: true
      use-permission: false
      hidden-blocks: # short list
      - diamond_ore
      - gold_ore
      replacement-blocks:
        - stone
        - deepslate
  survival_nether:
    anti-xray:
      enabled: true # nether
      engine-mode: 2
      hidden-blocks:
      - ancient_debris
      - bone_block
      - glowstone
      - magma_block
      - nether_bricks
      - nether_gold_ore
      - nether_quartz_ore
      - polished_blackstone_bricks
      lava-obscures: true
      max-block-height: 128
      replacement-blocks:
      - basalt
      - blackstone
      - gravel
      - netherrack
      - soul_sand
      - soul_soil
      update-radius: 1
      use-permission: false
    keep-spawn-loaded: true
  survival_the_end:
    anti-xray:
      enabled: false

# end of file
)";

}  // namespace emberkeep::test
