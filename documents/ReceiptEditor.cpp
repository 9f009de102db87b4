/*
 * Builds the sales-receipt editor on top of DocumentEditor. The constructor creates six header
 * fields in two columns of three, four full-width return-condition boxes preset with standard
 * texts, and a check box for printing without goods codes. The overrides move all ten header
 * values between the widgets and a DocumentHeader keyed by the receipts table's column names:
 * ResetHeader fills a new receipt from the shop's requisites, ShowHeader shows a stored one,
 * ReadHeader, HeaderLabels and CheckHeader serve saving, and PrintData feeds the printout.
 */
#include "documents/ReceiptEditor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/Formats.h"
#include "app/Seams.h"
#include "documents/DocumentPrintouts.h"
#include "widgets/Controls.h"

namespace {

// The default texts of the return conditions, put into the boxes only once, in the constructor.
const char* const kConditions[4] = {
    "1.Упаковка чиста,без пошкоджень(без написів маркером та слідів скотчу, наклейок "
    "перевізника)",
    "2.Деталь чиста без слідів встановлення", "3.Деталь без пошкоджень у повній комплектації",
    "4.Повернення розглядається протягом 10 днів з моменту отриманння товару"};
// Index i means the same condition here, in kConditions, in conditions_ and in the caption "Умова
// i+1".
const char* const kConditionColumns[4] = {"UMOVA1", "UMOVA2", "UMOVA3", "UMOVA4"};

}  // namespace

TForm23::TForm23(DocumentListView* journal, QWidget* parent)
    : DocumentEditor(
          documents::DocumentKind::Receipt, kCallerReceiptEditor,
          {QStringLiteral("Товарний чек"), QStringLiteral("Зберегти товарний чек?"),
           QStringLiteral("Товарний чек збережено"), QStringLiteral("Закрити без збереження чеку?"),
           QStringLiteral("Заповнено останній рядок таблиці!"), QStringLiteral("Внесіть товар!"),
           QStringLiteral("Увага!")},
          journal, parent) {
  setObjectName(QStringLiteral("TForm23"));
  // This number stays editable, unlike the invoice's, and ResetHeader puts the focus here.
  number_ = AddEdit("Edit1", 110);
  date_ = AddDate("DateTimePicker1");
  seller_ = AddEdit("Edit3", 270);
  address_ = AddEdit("Edit4", 270);
  phone_ = AddEdit("Edit5", 270);
  releasedBy_ = AddEdit("Edit19", 270);
  const char* conditionNames[4] = {"Edit6", "Edit7", "Edit8", "Edit9"};
  for (int i = 0; i < 4; ++i) {
    conditions_[i] = AddEdit(conditionNames[i], 540);
    conditions_[i]->setText(QString::fromUtf8(kConditions[i]));
    conditions_[i]->setCursorPosition(0);
  }
  withoutCode_ = new QCheckBox(QStringLiteral("Друк без коду товару"), this);
  withoutCode_->setObjectName(QStringLiteral("CheckBox1"));

  auto* header = new QGridLayout;
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  const std::pair<const char*, QWidget*> rows[] = {
      {"№ чеку:", number_},  {"Дата:", date_},     {"Продавець:", seller_},
      {"Адреса:", address_}, {"Телефон:", phone_}, {"Відпустив:", releasedBy_}};
  // r % 3 picks the grid row and r / 3 the pair of columns, so r = 4 (Телефон) lands in row 1,
  // columns 2 and 3, beside Дата.
  for (int r = 0; r < 6; ++r) {
    header->addWidget(label(rows[r].first), r % 3, (r / 3) * 2);
    header->addWidget(rows[r].second, r % 3, (r / 3) * 2 + 1, Qt::AlignLeft);
  }
  // The condition boxes take rows 3 to 6 and span all four columns; the check box sits under them
  // in row 7.
  for (int i = 0; i < 4; ++i) header->addWidget(conditions_[i], 3 + i, 0, 1, 4);
  header->addWidget(withoutCode_, 7, 0, 1, 4);

  const int widths[6] = {354, 168, 96, 137, 132, 83};
  BuildWindow(header, widths,
              {"SpeedButton6", QStringLiteral("Зберегти чек"), "SpeedButton2", "SpeedButton5",
               QStringLiteral("Друк чеку"), "SpeedButton3", QStringLiteral("Прибрати з переліку"),
               "Label17"});
}

void TForm23::ResetHeader(const QString& number) {
  date_->setDate(Today());
  const QStringList shop = documents::ShopRequisites();
  // at() needs at least three entries, and ShopRequisites gives SHOP, ADRES and PHONE, with "" for
  // each when the table has no row.
  seller_->setText(shop.at(0));
  address_->setText(shop.at(1));
  phone_->setText(shop.at(2));
  // The person who released the goods defaults to the seller's name.
  releasedBy_->setText(seller_->text());
  // The return conditions keep what the last receipt of this run had.
  number_->setText(number);
  FocusField(number_);
}

void TForm23::ShowHeader(const documents::DocumentHeader& h) {
  number_->setText(h.value("NUMCHECK").toString());
  date_->setDate(h.value("DATECHECK").toDate());
  seller_->setText(h.value("PRODAVEC").toString());
  address_->setText(h.value("ADRESS").toString());
  phone_->setText(h.value("PHONE").toString());
  releasedBy_->setText(h.value("VIDPUSTIV").toString());
  for (int i = 0; i < 4; ++i) {
    // QLatin1String is enough here because the column names are plain ASCII.
    conditions_[i]->setText(h.value(QLatin1String(kConditionColumns[i])).toString());
    conditions_[i]->setCursorPosition(0);
  }
}

documents::DocumentHeader TForm23::ReadHeader() const {
  documents::DocumentHeader h{{"NUMCHECK", number_->text()}, {"DATECHECK", date_->date()},
                              {"PRODAVEC", seller_->text()}, {"ADRESS", address_->text()},
                              {"PHONE", phone_->text()},     {"VIDPUSTIV", releasedBy_->text()}};
  // The condition columns are added after the braced list, under the same names that ShowHeader
  // reads.
  for (int i = 0; i < 4; ++i) h.insert(QLatin1String(kConditionColumns[i]), conditions_[i]->text());
  return h;
}

documents::HeaderLabels TForm23::HeaderLabels() const {
  documents::HeaderLabels labels{{"NUMCHECK", QStringLiteral("№ чеку")},
                                 {"PRODAVEC", QStringLiteral("Продавець")},
                                 {"ADRESS", QStringLiteral("Адреса")},
                                 {"PHONE", QStringLiteral("Телефон")},
                                 {"VIDPUSTIV", QStringLiteral("Відпустив")}};
  // The conditions have no captions: they are the receipt's numbered lines.
  for (int i = 0; i < 4; ++i)
    labels.insert(QLatin1String(kConditionColumns[i]), QStringLiteral("Умова %1").arg(i + 1));
  return labels;
}

// This check requires only the seller; the number and the conditions may be left empty here.
bool TForm23::CheckHeader() {
  if (seller_->text().isEmpty())
    return Refuse(QStringLiteral("Вкажіть продавця!"), QStringLiteral("Увага!"), seller_);
  return true;
}

QString TForm23::KeyTakenText(const documents::DocumentKey&) const {
  // The message uses the number, date and seller exactly as they are shown now.
  return QStringLiteral(
             "Товарний чек №%1 від %2 продавця «%3» уже збережено. Змініть номер "
             "або дату, або відкрийте збережений чек з журналу виписок.")
      .arg(number_->text(), FormatDate(date_->date()), seller_->text());
}

ReceiptPrintData TForm23::PrintData() const {
  ReceiptPrintData d;
  d.number = number_->text();
  d.date = date_->date();
  d.seller = seller_->text();
  d.address = address_->text();
  d.phone = phone_->text();
  d.releasedBy = releasedBy_->text();
  for (int i = 0; i < 4; ++i) d.conditions << conditions_[i]->text();
  // Checking "Друк без коду товару" passes false as PrintLines' first argument.
  d.lines = PrintLines(!withoutCode_->isChecked(), true);
  d.total = TotalText();
  return d;
}

void TForm23::PrintDocument() {
  ShowReceiptPrintout(PrintData(), this);
}
