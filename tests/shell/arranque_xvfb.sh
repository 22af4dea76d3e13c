#!/usr/bin/env bash
# The real program, copied with its side files into a fresh program folder,
# runs under a virtual X server; it must still be running after 15 seconds
# (a loaded machine can take several seconds to bring the window up).
set -u
programa="$1"
iconos="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cp "$programa" "$dir/"
[ -d "$iconos" ] && cp -r "$iconos" "$dir/ico"
printf '[Startup]\r\nCheckUpdateOnStartup=0\r\n' > "$dir/Quorvalind.ini"
export QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
xvfb-run -a -s "-screen 0 1280x1024x24" timeout -s TERM 15 "$dir/$(basename "$programa")" >"$dir/salida.txt" 2>&1
rc=$?
if [ "$rc" -ne 124 ]; then
  echo "El programa terminó antes de 15 s (código $rc):"
  cat "$dir/salida.txt"
  exit 1
fi
grep -q '^Data=' "$dir/Quorvalind.ini" || { echo "No se escribió [Archivos] Data"; exit 1; }
echo "El programa sigue en marcha a los 15 s."
