#!/usr/bin/python3
"""The set-up's DE405 conversion (scripts/jpl_de405.py): what it installs,
what it leaves alone, and the tables it refuses.
Usage: test_jpl_de405.py CHECKER (the jplcomprobar program)."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

AQUI = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(AQUI, '..', '..', 'scripts', 'jpl_de405.py')
TABLA = '/usr/share/casacore/data/ephemerides/DE405'
NOMBRE = 'lnxp1960p2059.421'
BYTES = 8144
CHECKER = None

try:
    from casacore.tables import table
except ImportError:
    table = None


def convertir(carpeta, tabla=TABLA):
    r = subprocess.run(['/usr/bin/python3', SCRIPT, carpeta, CHECKER, '--tabla', tabla],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return r.returncode, r.stdout


def leer(ruta):
    with open(ruta, 'rb') as f:
        return f.read()


class Conversion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix='qv_de405_')
        cls.buena = os.path.join(cls.tmp, 'buena')
        rc, out = convertir(cls.buena)
        assert rc == 0, out
        cls.bytes = leer(os.path.join(cls.buena, NOMBRE))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def carpeta(self, nombre):
        c = os.path.join(self.tmp, nombre)
        os.makedirs(c)
        return c

    def test_whole_range_then_nothing_to_do(self):
        self.assertEqual(len(self.bytes), (1143 + 2) * BYTES)
        self.assertEqual(sorted(os.listdir(self.buena)), [NOMBRE])  # nothing left beside it
        antes = os.stat(os.path.join(self.buena, NOMBRE)).st_mtime_ns
        rc, out = convertir(self.buena)
        self.assertEqual(rc, 0)
        self.assertIn('ya instalado', out)
        self.assertEqual(os.stat(os.path.join(self.buena, NOMBRE)).st_mtime_ns, antes)

    def test_own_truncated_copy_is_replaced_other_files_never(self):
        casos = [
            # (what lies under the name, replaced by the conversion)
            (b'', True),                          # an interrupted copy
            (self.bytes[:BYTES * 2 + 123], True),
            (self.bytes[:-1], True),
            (b'mi propio archivo' * 100, False),  # someone else's
            (self.bytes[:BYTES] + b'\0' * 50, False),
        ]
        for i, (contenido, reemplazado) in enumerate(casos):
            with self.subTest(caso=i):
                c = self.carpeta('caso%d' % i)
                ruta = os.path.join(c, NOMBRE)
                with open(ruta, 'wb') as f:
                    f.write(contenido)
                rc, out = convertir(c)
                self.assertEqual(rc, 0, out)
                self.assertEqual(leer(ruta), self.bytes if reemplazado else contenido, out)
                if not reemplazado:
                    self.assertIn('se deja como esta', out)
                self.assertEqual(os.listdir(c), [NOMBRE])

    def test_checker_refuses_what_does_not_hold(self):
        ruta = os.path.join(self.tmp, 'revuelto.421')
        revuelto = bytearray(self.bytes)
        k = 500 + 2  # two data records swapped
        a, b = self.bytes[k * BYTES:(k + 1) * BYTES], self.bytes[(k + 1) * BYTES:(k + 2) * BYTES]
        revuelto[k * BYTES:(k + 2) * BYTES] = b + a
        with open(ruta, 'wb') as f:
            f.write(revuelto)
        # A finite value no ephemeris holds: 1e300 as the first nutation term.
        absurdo = os.path.join(self.tmp, 'absurdo.421')
        datos = bytearray(self.bytes)
        struct.pack_into('<d', datos, (700 + 2) * BYTES + 818 * 8, 1e300)
        with open(absurdo, 'wb') as f:
            f.write(datos)
        casos = [
            ([ruta, '405', '2436912.5', '2473488.5'], 'registro 500 danado'),
            ([absurdo, '405', '2436912.5', '2473488.5'],
             'registro 700 danado: da posiciones imposibles'),
            ([os.path.join(self.buena, NOMBRE), '421', '2436912.5', '2473488.5'], 'DE405'),
            ([os.path.join(self.buena, NOMBRE), '405', '2436912.5', '2473520.5'], 'rango'),
        ]
        for args, motivo in casos:
            r = subprocess.run([CHECKER] + args, stdout=subprocess.PIPE, text=True)
            self.assertEqual(r.returncode, 1, args)
            self.assertIn(motivo, r.stdout)

    def test_refuses_unexpected_tables(self):
        def paso(t):
            t.putkeyword('dMJD', 16.0)

        def items(t):
            d = t.getcolkeywords('x')['Description'].copy()
            d[13] = 13  # Mercury with 13 coefficients
            t.putcolkeyword('x', 'Description', d)

        def registros(t):
            t.putcell('MJD', 10, t.getcell('MJD', 10) + 1)

        def numero(t):
            t.putkeyword('DENUM', 403.0)

        for cambio, motivo in [(paso, 'paso'), (items, 'tabla de items'),
                               (registros, 'consecutivos'), (numero, 'no es la DE405')]:
            with self.subTest(cambio=cambio.__name__):
                copia = os.path.join(self.tmp, 'tabla_' + cambio.__name__)
                shutil.copytree(TABLA, copia)
                t = table(copia, readonly=False, ack=False)
                cambio(t)
                t.close()
                c = self.carpeta('destino_' + cambio.__name__)
                rc, out = convertir(c, copia)
                self.assertEqual(rc, 1, out)
                self.assertIn(motivo, out)
                self.assertEqual(os.listdir(c), [])

    def test_refuses_another_record_length(self):
        from casacore.tables import makearrcoldesc, makescacoldesc, maketabdesc
        import numpy as np
        original = table(TABLA, ack=False)
        ruta = os.path.join(self.tmp, 'tabla_corta')
        desc = maketabdesc([makescacoldesc('MJD', 0.0), makearrcoldesc('x', 0.0, ndim=1)])
        t = table(ruta, desc, nrow=3, ack=False)
        for k, v in original.getkeywords().items():
            t.putkeyword(k, v)
        t.putcolkeyword('x', 'Description', original.getcolkeywords('x')['Description'])
        t.putcol('MJD', np.array([36912.0, 36944.0, 36976.0]))
        t.putcol('x', np.zeros((3, 1000)))
        t.close()
        c = self.carpeta('destino_corta')
        rc, out = convertir(c, ruta)
        self.assertEqual(rc, 1, out)
        self.assertIn('longitud de registro', out)


if __name__ == '__main__':
    if table is None or not os.path.isdir(TABLA):
        print('sin python3-casacore o casacore-data-jpl-de405')
        sys.exit(77)
    CHECKER = sys.argv.pop(1)
    unittest.main()
