// The car's own columns, make to note, as the cars directory and the car
// picker both list them; the picker captions the fuel in its own words.
#pragma once

#include <QList>

#include "widgets/ReportList.h"

inline QList<ReportColumn> CarColumns(const char* fuelCaption) {
  return {{"Марка автомобіля", 150},
          {"Модель автомобіля", 150},
          {"VIN-код", 70},
          {"Рік випуску", 70},
          {"Держ.номер", 70},
          {"Колір", 90},
          {"Пробіг", 70},
          {"Код двигуна", 100},
          {"Об'єм двигуна", 100},
          {fuelCaption, 100},
          {"Тип приводу", 100},
          {"Тип кузову", 100},
          {"Примітка", 200}};
}
