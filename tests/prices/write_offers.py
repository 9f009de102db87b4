# Writes a supplier's price list as openpyxl does (the way many suppliers' own
# programs write theirs): the path to write is the only argument.
import datetime
import sys

import openpyxl

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Прайс"
ws.append(["Код", "Виробник", "Назва", "Ціна", "Валюта", "Наявність", "Термін"])
ws.append(["OC 90", "KNECHT", "Фільтр оливи", 245.5, "UAH", 12, 1])
ws.append(["0451103346", "BOSCH", "Фільтр «Bosch»", 0.1 + 0.2, "EUR", True, 2])
# Two empty rows, then a row whose first cells are empty.
ws.cell(row=6, column=3, value="Свічка запалювання")
ws.cell(row=6, column=4, value=-15.25)
ws.cell(row=7, column=1, value="GDB1330")
ws.cell(row=7, column=2, value=datetime.datetime(2025, 1, 31))
ws.cell(row=7, column=4, value=1234567890123)
# A cell of blanks only: the row holds nothing.
ws.cell(row=8, column=2, value="   ")
other = wb.create_sheet("Архів")
other.append(["не цей аркуш"])
wb.save(sys.argv[1])
