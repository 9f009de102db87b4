/*
 * Builds the invoice editor on top of DocumentEditor. The constructor lays out six header fields
 * in a two-column grid and passes that grid and the widths of the goods grid to BuildWindow. The
 * overrides move the header between the widgets and a DocumentHeader keyed by the invoice table's
 * column names: ResetHeader fills a new invoice, ShowHeader shows a stored one, ReadHeader,
 * HeaderLabels and CheckHeader serve saving, and PrintData feeds the printout. Picking a recipient
 * copies it into the payer, and any date change moves the pay-by date to three days later.
 */
#include "documents/InvoiceEditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/Formats.h"
#include "app/Seams.h"
#include "documents/DocumentPrintouts.h"
#include "widgets/Controls.h"

TForm21::TForm21(DocumentListView* journal, QWidget* parent)
    : DocumentEditor(
          documents::DocumentKind::Invoice, kCallerInvoiceEditor,
          {QStringLiteral("Рахунок"), QStringLiteral("Зберегти рахунок?"),
           QStringLiteral("Рахунок збережено"), QStringLiteral("Закрити без збереження рахунку?"),
           QStringLiteral("Внесено дані в останній рядок!"), QStringLiteral("Нема товару!"),
           QStringLiteral("Увага!")},
          journal, parent) {
  setObjectName(QStringLiteral("TForm21"));
  number_ = AddEdit("Edit1", 110);
  // Nothing in this file lets the user type the number; it is set only by ResetHeader and
  // ShowHeader.
  number_->setReadOnly(true);
  date_ = AddDate("DateTimePicker1");
  recipient_ = AddCombo("ComboBox1", 420);
  payer_ = AddEdit("Edit9", 420);
  supplier_ = AddEdit("Edit3", 420);
  payBy_ = AddDate("DateTimePicker2");

  auto* header = new QGridLayout;
  const std::pair<const char*, QWidget*> rows[] = {
      {"№ рахунку:", number_},      {"Дата:", date_},
      {"Отримувач:", recipient_},   {"Платник:", payer_},
      {"Постачальник:", supplier_}, {"Оплатити до:", payBy_}};
  int r = 0;
  for (const auto& [label, field] : rows) {
    header->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
    header->addWidget(field, r++, 1, Qt::AlignLeft);
  }
  // Six widths, as many as a goods line has fields.
  const int widths[6] = {330, 224, 103, 102, 96, 115};
  BuildWindow(header, widths,
              {"SpeedButton7", QStringLiteral("Зберегти рахунок"), "SpeedButton1", "SpeedButton6",
               QStringLiteral("Друк рахунку"), "SpeedButton5",
               QStringLiteral("Прибрати обраний товар"), "Label17"});
  SetEnterChain({recipient_, payer_, supplier_, payBy_});

  // QComboBox emits activated only when the user picks an entry, so ShowHeader's setEditText
  // leaves the stored payer as it is.
  connect(recipient_, &QComboBox::activated, this,
          [this] { payer_->setText(recipient_->currentText()); });
  // dateChanged also fires on setDate, so ShowHeader and ResetHeader set the pay-by date after the
  // date; otherwise a stored DATESPLATA would be overwritten by date plus three days.
  connect(date_, &QDateEdit::dateChanged, this,
          [this](const QDate& d) { payBy_->setDate(d.addDays(3)); });
}

void TForm21::ResetHeader(const QString& number) {
  recipient_->clear();
  recipient_->addItems(RecipientList());
  recipient_->setCurrentIndex(0);
  const QStringList shop = documents::ShopRequisites();
  // The three requisites are joined by commas, so SHOP "A", ADRES "B" and an empty PHONE give
  // "A,B,".
  supplier_->setText(shop.join(u','));
  // Shows the start of a supplier text that is wider than the box.
  supplier_->setCursorPosition(0);
  date_->setDate(Today());
  payBy_->setDate(Today().addDays(3));
  payer_->clear();
  number_->setText(number);
  FocusField(recipient_);
}

void TForm21::ShowHeader(const documents::DocumentHeader& h) {
  // These key names must match ReadHeader's and HeaderLabels', since a stored header comes back
  // under the same column names.
  number_->setText(h.value("NUMRNK").toString());
  date_->setDate(h.value("DATERNK").toDate());
  recipient_->setEditText(h.value("OTRIMUVACH").toString());
  payer_->setText(h.value("PLATNIK").toString());
  supplier_->setText(h.value("ZPOSTAVKA").toString());
  supplier_->setCursorPosition(0);
  payBy_->setDate(h.value("DATESPLATA").toDate());
}

documents::DocumentHeader TForm21::ReadHeader() const {
  // The two dates go in as QDate and the other fields as text, which is the form DocumentHeader
  // holds.
  return {{"NUMRNK", number_->text()},
          {"DATERNK", date_->date()},
          {"OTRIMUVACH", recipient_->currentText()},
          {"PLATNIK", payer_->text()},
          {"ZPOSTAVKA", supplier_->text()},
          {"DATESPLATA", payBy_->date()}};
}

// Only the text fields get captions, because SaveDocument names a too-long text by its caption and
// the two dates are not texts.
documents::HeaderLabels TForm21::HeaderLabels() const {
  return {{"NUMRNK", QStringLiteral("№ рахунку")},      {"OTRIMUVACH", QStringLiteral("Отримувач")},
          {"PLATNIK", QStringLiteral("Платник")},       {"ZPOSTAVKA", QStringLiteral("Постачальник")}};
}

bool TForm21::CheckHeader() {
  const QString warn = QStringLiteral("Увага!");
  // The list's first entry only stands for "choose a client".
  const QString recipient = recipient_->currentText();
  // The recipient box is editable, so currentText is whatever was typed, and an emptied edit is
  // refused here as well.
  if (recipient.isEmpty() || recipient == QStringLiteral("Клієнт"))
    return Refuse(QStringLiteral("Вкажіть отримувача!"), warn, recipient_);
  if (payer_->text().isEmpty()) return Refuse(QStringLiteral("Вкажіть платника!"), warn, payer_);
  if (supplier_->text().isEmpty())
    return Refuse(QStringLiteral("Вкажіть постачальника!"), warn, supplier_);
  return true;
}

QString TForm21::KeyTakenText(const documents::DocumentKey&) const {
  // The message uses the number, date and payer exactly as they are shown now.
  return QStringLiteral(
             "Рахунок №%1 від %2 для платника «%3» уже збережено. Змініть дату або "
             "платника, або відкрийте збережений рахунок з журналу виписок.")
      .arg(number_->text(), FormatDate(date_->date()), payer_->text());
}

InvoicePrintData TForm21::PrintData() const {
  InvoicePrintData d;
  d.number = number_->text();
  d.date = date_->date();
  d.recipient = recipient_->currentText();
  d.payer = payer_->text();
  d.supplier = supplier_->text();
  d.payBy = payBy_->date();
  d.lines = PrintLines(true, false);
  d.total = TotalText();
  // No tax is charged: the tax prints as 0 and the grand total equals the total.
  d.tax = QStringLiteral("0");
  d.grandTotal = d.total;
  return d;
}

void TForm21::PrintDocument() {
  ShowInvoicePrintout(PrintData(), this);
}
