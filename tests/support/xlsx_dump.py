#!/usr/bin/python3
"""Prints what a reader of an .xlsx sees, one fact a line, for the tests:
sheet|name, cell|row|col|type|bold|size|value, width|letter|value."""
import sys

import openpyxl

libro = openpyxl.load_workbook(sys.argv[1])
for hoja in libro.worksheets:
    print("sheet|" + hoja.title)
    for fila in hoja.iter_rows():
        for c in fila:
            if c.value is None:
                continue
            valor = str(c.value).replace("\n", "\\n")
            print("cell|%d|%d|%s|%d|%s|%s" % (c.row, c.column, c.data_type,
                                              1 if c.font.b else 0, c.font.sz, valor))
    for letra, dim in sorted(hoja.column_dimensions.items()):
        if dim.width is not None:
            print("width|%s|%r" % (letra, dim.width))
