#!/usr/bin/env bash
# The Windows zip that scripts/package-windows makes holds one Emberkeep folder with the executable, its
# read-me, the zone files, the certificate authorities and the licence of everything the executable bundles,
# the page's libraries included.
set -euo pipefail
zip=$1
[ -f "$zip" ] || { echo "no $zip: scripts/package-windows makes it" >&2; exit 1; }
# python3 (which the Windows build needs) reads the zip; unzip may be missing.
listing=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")
missing=0
for entry in emberkeep.exe README.txt tzdata/windowsZones.xml tzdata/asia ca-certificates.crt \
  licenses/OpenSSL.txt licenses/curl.txt licenses/zlib.txt licenses/libzip.txt licenses/yaml-cpp.txt \
  licenses/RE2.txt licenses/Brotli.txt licenses/date.txt licenses/tzdata.txt licenses/nlohmann-json.txt \
  licenses/cpp-httplib.txt licenses/MinGW-w64.txt licenses/GCC-runtime.txt licenses/ca-certificates.txt \
  licenses/react.txt licenses/react-dom.txt licenses/scheduler.txt licenses/lucide-react.txt; do
  grep -qxF "Emberkeep/$entry" <<<"$listing" || { echo "missing Emberkeep/$entry" >&2; missing=1; }
done
if grep -qv '^Emberkeep/' <<<"$listing"; then
  echo "entries outside the Emberkeep folder" >&2
  missing=1
fi
# The page's libraries with their own terms, as their packages ship them.
read_entry() {
  python3 -c 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())' "$zip" "$1"
}
for notice in react:MIT react-dom:MIT scheduler:MIT lucide-react:ISC; do
  terms=$(read_entry "Emberkeep/licenses/${notice%%:*}.txt" 2>/dev/null || true)
  grep -q "^${notice##*:} License" <<<"$terms" ||
    { echo "no ${notice##*:} licence in licenses/${notice%%:*}.txt" >&2; missing=1; }
done
# The read-me tells what an unsigned program's first start shows, and where to put the folder.
readme=$(read_entry Emberkeep/README.txt 2>/dev/null || true)
for text in '"Windows의 PC 보호"' '"추가 정보"' '"실행"' '%USERPROFILE%'; do
  grep -qF "$text" <<<"$readme" || { echo "README.txt does not say $text" >&2; missing=1; }
done
if grep -qF 'C:\Games' <<<"$readme"; then
  echo "README.txt advises C:\Games" >&2
  missing=1
fi
# Roots in PEM form, as many as Debian ships (well over a hundred).
roots=$(python3 -c 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("Emberkeep/ca-certificates.crt").decode())' "$zip" |
  grep -c -- '-----BEGIN CERTIFICATE-----' || true)
[ "$roots" -ge 100 ] || { echo "only $roots authorities" >&2; missing=1; }
exit "$missing"
