#!/usr/bin/env bash
# test_deb.sh BUILD_DIR CXX_COMPILER
# `make package`'s Debian package, made from BUILD_DIR with CPack: its control
# data and file list (dpkg-deb, dpkg -c), then its files extracted into a
# temporary root (dpkg -x) and used from there: the desktop files and the MIME
# type, the installed studio running an installed example, a demonstration
# started through its menu entry's command, and the example applications built
# from the installed sources against the installed CMake package and run.
set -euo pipefail
build=$1 cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/deb" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/deb/kestrova-tarvel_*.deb)
dpkg-deb --field "$deb" Package | grep -qx kestrova-tarvel || fail "package name"
dpkg-deb --field "$deb" Depends | grep -q "qt6-base-dev" || fail "no dependency on qt6-base-dev"
dpkg-deb --field "$deb" Depends | grep -q "libqt6widgets6" || fail "dpkg-shlibdeps added no shared libraries"

dpkg -c "$deb" | awk '{print $6}' > "$work/contents"
for f in usr/bin/KestrovaStudio usr/bin/Project1 usr/bin/TarvelDemo usr/bin/kestrova-demo \
         usr/lib/libflow.a usr/lib/librender.a usr/lib/librecordstore.so usr/lib/librecordstore_pg.so usr/lib/cmake/KestrovaTarvel/KestrovaTarvelConfig.cmake \
         usr/include/KestrovaTarvel/framework/app/Forms.h usr/include/KestrovaTarvel/recordstore/IFileDataSet.h \
         usr/share/kestrova-tarvel/examples/order_error.dfm usr/share/kestrova-tarvel/examples/apps/CMakeLists.txt \
         usr/share/applications/kestrova-studio.desktop usr/share/applications/kestrova-demo.desktop \
         usr/share/applications/tarvel-demo.desktop usr/share/mime/packages/kestrova-form.xml \
         usr/share/icons/hicolor/scalable/apps/kestrova-studio.svg \
         usr/share/icons/hicolor/scalable/mimetypes/application-x-kestrova-form.svg \
         usr/share/doc/kestrova-tarvel/GUIDE.md; do
  grep -qxF "./$f" "$work/contents" || fail "not in the package: $f"
done
! grep -q "include/KestrovaTarvel/recordstore/src/" "$work/contents" || fail "the record store's private headers are in the package"
! grep -q "^./usr/local/" "$work/contents" || fail "files under /usr/local"

root=$work/root
dpkg -x "$deb" "$root"
usr=$root/usr

# Desktop integration: valid entries, each naming an installed program and icon;
# the MIME type gives *.dfm to the studio.
for d in "$usr"/share/applications/*.desktop; do
  if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$d" || fail "invalid $d"; fi
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$d")
  [ -x "$usr/bin/$program" ] || fail "$d starts $program, which is not installed"
  icon=$(sed -n 's/^Icon=//p' "$d")
  [ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$d names the icon $icon, which is not installed"
done
grep -qx "MimeType=application/x-kestrova-form;" "$usr/share/applications/kestrova-studio.desktop" || fail "the studio opens no stored forms"
update-mime-database "$usr/share/mime" > /dev/null 2>&1 || fail "update-mime-database refused kestrova-form.xml"
grep -q "application/x-kestrova-form:\*\.dfm" "$usr/share/mime/globs2" || fail "*.dfm is not application/x-kestrova-form"

export QT_QPA_PLATFORM=offscreen PATH="$usr/bin:$PATH"
# The installed studio runs an installed example.
out=$(cd "$work" && KestrovaStudio --run "$usr/share/kestrova-tarvel/examples/order_error.dfm" 2>/dev/null) || fail "KestrovaStudio --run"
grep -qxF "! Charge: Card declined" <<<"$out" && grep -qxF "Status = declined" <<<"$out" || { echo "$out"; fail "the studio's run"; }
# The menu entry's command starts the demonstration in the user's data folder.
HOME=$work/home XDG_DATA_HOME='' kestrova-demo Project1 --screenshot shot.png > /dev/null 2>&1 || fail "kestrova-demo Project1"
for f in shot.png CAR.XDB; do
  [ -f "$work/home/.local/share/Kestrova/Project1/$f" ] || fail "kestrova-demo Project1 made no $f in its data folder"
done

# The example applications, from the installed sources, against the installed package.
cp -r "$usr/share/kestrova-tarvel/examples/apps" "$work/apps-source"
bash "$(dirname "$0")/run_apps.sh" "$usr" "$work/apps-source" "$work" "$cxx"
