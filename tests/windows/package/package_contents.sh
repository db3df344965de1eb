#!/usr/bin/env bash
# The Windows zip that scripts/package-windows makes holds one Emberkeep folder with the executable, its
# read-me, the zone files, the certificate authorities and the licence of everything the executable bundles.
set -euo pipefail
zip=$1
[ -f "$zip" ] || { echo "no $zip: scripts/package-windows makes it" >&2; exit 1; }
# python3 (which the Windows build needs) reads the zip; unzip may be missing.
listing=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")
missing=0
for entry in emberkeep.exe README.txt tzdata/windowsZones.xml tzdata/asia ca-certificates.crt \
  licenses/OpenSSL.txt licenses/curl.txt licenses/zlib.txt licenses/libzip.txt licenses/yaml-cpp.txt \
  licenses/RE2.txt licenses/Brotli.txt licenses/date.txt licenses/tzdata.txt licenses/nlohmann-json.txt \
  licenses/cpp-httplib.txt licenses/MinGW-w64.txt licenses/GCC-runtime.txt licenses/ca-certificates.txt; do
  grep -qxF "Emberkeep/$entry" <<<"$listing" || { echo "missing Emberkeep/$entry" >&2; missing=1; }
done
if grep -qv '^Emberkeep/' <<<"$listing"; then
  echo "entries outside the Emberkeep folder" >&2
  missing=1
fi
# Roots in PEM form, as many as Debian ships (well over a hundred).
roots=$(python3 -c 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("Emberkeep/ca-certificates.crt").decode())' "$zip" |
  grep -c -- '-----BEGIN CERTIFICATE-----' || true)
[ "$roots" -ge 100 ] || { echo "only $roots authorities" >&2; missing=1; }
exit "$missing"
