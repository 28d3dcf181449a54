#!/usr/bin/env bash
# Builds the Debian package, build/package/ondrel_<version>_<arch>.deb, from the
# files of this checkout (committed or not) with Debian's own tools, and checks
# it with lintian. PACKAGE_JOBS sets how many compilers run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

version=$(dpkg-parsechangelog -S Version)
out=build/package
source_folder=$out/ondrel-$version
rm -rf "$out"
mkdir -p "$source_folder"
# The checkout's own files, not its build folders; a file deleted but not yet
# committed stays out.
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
  if [[ -e $file || -L $file ]]; then printf '%s\0' "$file"; fi
done | tar --null --files-from=- -cf - | tar -xf - -C "$source_folder"

(cd "$source_folder" && DEB_BUILD_OPTIONS="parallel=${PACKAGE_JOBS:-$(nproc)}" dpkg-buildpackage -us -uc -b)
rm -rf "$source_folder"

package=$(ls "$out"/ondrel_"$version"_*.deb)
lintian --fail-on error --info "$package"
echo "package: $package"
