#!/usr/bin/python3
"""Prints every cell of a spreadsheet as openpyxl reads it, one line each:
sheet, row, column (from 1), the cell's type (n number, s text, d date) and its value (dates as
yyyy-mm-ddThh:mm:ss, numbers in Python's repr), tab-separated. Empty cells are left out."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            if cell.is_date:
                kind, value = "d", cell.value.isoformat()
            elif cell.data_type == "n":
                kind, value = "n", repr(cell.value)
            else:
                kind, value = "s", str(cell.value)
            print(f"{sheet.title}\t{cell.row}\t{cell.column}\t{kind}\t{value}")
