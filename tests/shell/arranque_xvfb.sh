#!/usr/bin/env bash
# The real program, copied with its side files into a fresh program folder,
# runs under a virtual X server; it must still be running after 15 seconds
# (a loaded machine can take several seconds to bring the window up), and the
# map's web engine must not be mapped into it: it is loaded at the first map.
set -u
programa="$1"
iconos="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cp "$programa" "$dir/"
modulo="$(dirname "$programa")/quorvalind-mapa.so"
[ -f "$modulo" ] && cp "$modulo" "$dir/"
[ -d "$iconos" ] && cp -r "$iconos" "$dir/ico"
printf '[Startup]\r\nCheckUpdateOnStartup=0\r\n' > "$dir/Quorvalind.ini"
export QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
ejecutable="$dir/$(basename "$programa")"
# xvfb-run keeps its authority file in a folder of its own under TMPDIR and
# reports a failed clean-up of it as its exit status: keep that folder in ours,
# out of reach of whatever else runs in /tmp meanwhile.
mkdir -p "$dir/tmp"
TMPDIR="$dir/tmp" xvfb-run -a -s "-screen 0 1280x1024x24" timeout -s TERM 15 "$ejecutable" >"$dir/salida.txt" 2>&1 &
lanzador=$!
sleep 10
mapeado=""
for p in /proc/[0-9]*; do
  if [ "$(readlink "$p/exe" 2>/dev/null)" = "$ejecutable" ] && grep -q 'libQt6WebEngine' "$p/maps" 2>/dev/null; then
    mapeado="$p"
  fi
done
wait "$lanzador"
rc=$?
if [ "$rc" -ne 124 ]; then
  echo "El programa terminó antes de 15 s (código $rc):"
  cat "$dir/salida.txt"
  exit 1
fi
grep -q '^Data=' "$dir/Quorvalind.ini" || { echo "No se escribió [Archivos] Data"; exit 1; }
if [ -n "$mapeado" ]; then
  echo "El motor web del mapa está cargado al arrancar ($mapeado/maps)."
  exit 1
fi
echo "El programa sigue en marcha a los 15 s, sin el motor web del mapa."
