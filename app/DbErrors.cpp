/*
 * Turns an engine status into a Ukrainian sentence for the user by testing its gds codes in a
 * fixed order, where the first matching case wins. MakeEngineError puts that sentence, or a
 * generic one when nothing matches, above the engine's own text. TextTooLongMessage builds a
 * similar message for a text the program measured itself, quoting the start of that text.
 */
#include "app/DbErrors.h"

#include <ibase.h>
#include <cerrno>

namespace {

// True when any one of the listed codes occurs anywhere in the status; the order of the codes does
// not matter.
bool HasAny(const EngineStatus& s, std::initializer_list<qint64> codes) {
  for (qint64 c : codes)
    if (s.codes.contains(c)) return true;
  return false;
}

// The string argument that follows a code: the file of an I/O error, the
// host of a network error.
QString ArgumentAfter(const EngineStatus& s, int index) {
  // An index past the end gives an empty string, so a status without arguments still yields a
  // message, with empty quotes.
  return index < s.strings.size() ? s.strings[index] : QString();
}

QString Quoted(const QString& text) {
  return QStringLiteral("«") + text + QStringLiteral("»");
}

}  // namespace

QString TextTooLongMessage(const QString& text, qsizetype length, qsizetype limit,
                           const QString& what, const QString& unit) {
  // The text is cut to 40 characters before whitespace runs are collapsed, so the ellipsis test
  // below uses the original length: a 50-character text shows 40 characters and "…".
  QString start = text.left(40).simplified();
  if (text.size() > 40) start += QStringLiteral("…");
  // An empty unit falls back to characters.
  const QString units = unit.isEmpty() ? QStringLiteral("символів") : unit;
  QString message = QStringLiteral("Текст %1 задовгий: вміщується не більше %2 %3, а в ньому %4.")
                        .arg(Quoted(start))
                        .arg(limit)
                        .arg(units)
                        .arg(length);
  if (!what.isEmpty()) message += QStringLiteral(" (%1)").arg(what);
  return message;
}

QString DescribeEngineError(const EngineStatus& s) {
  // Conflicts are tested first, so a status that also carries another known code is still reported
  // as a conflict.
  if (HasAny(s, {isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_concurrent_transaction}))
    return QStringLiteral(
        "Запис змінено або зайнято на іншому робочому місці. Оновіть дані й повторіть дію.");
  if (s.codes.contains(isc_string_truncation)) {
    const int at = s.codes.indexOf(isc_trunc_limits);
    // Without isc_trunc_limits, or with fewer than two numbers, the generic truncation sentence is
    // used instead.
    if (at >= 0 && s.numbers.size() >= 2) {
      // The lengths are the last two numbers of the status (after the SQL code).
      const qint64 expected = s.numbers[s.numbers.size() - 2];
      const qint64 actual = s.numbers.last();
      return QStringLiteral("Текст задовгий: вміщується не більше %1 символів, а в ньому %2.")
          .arg(expected)
          .arg(actual);
    }
    return QStringLiteral("Текст задовгий для поля бази даних.");
  }
  if (s.codes.contains(isc_numeric_out_of_range))
    return QStringLiteral("Число завелике для поля бази даних.");
  if (s.codes.contains(isc_login))
    return QStringLiteral("Сервер бази даних не прийняв ім'я користувача або пароль.");
  if (s.codes.contains(isc_network_error)) {
    // The first string argument of a network error is the host.
    const QString host = ArgumentAfter(s, 0);
    if (s.codes.contains(isc_net_lookup_err))
      return QStringLiteral("Комп'ютер %1 не знайдено в мережі.").arg(Quoted(host));
    return QStringLiteral(
               "Сервер бази даних на комп'ютері %1 недоступний: перевірте, що він увімкнений, "
               "сервер Firebird запущений і мережа працює.")
        .arg(Quoted(host));
  }
  // A database shut down on its server refuses every connection (a restore
  // replaces it meanwhile); a shutdown that others' connections stopped.
  if (s.codes.contains(isc_shutdown) && !s.codes.contains(isc_att_shutdown))
    return QStringLiteral(
        "База даних тимчасово закрита для підключень: її зараз замінюють або обслуговують. "
        "Спробуйте підключитися пізніше.");
  // A status with both isc_shutdown and isc_att_shutdown skips the case above and is reported as a
  // lost connection.
  if (s.codes.contains(isc_shutfail))
    return QStringLiteral("Базу даних не вдалося закрити: до неї підключені інші робочі місця.");
  if (s.codes.contains(isc_wrong_backup_state))
    return QStringLiteral(
        "База даних перебуває не в тому режимі резервного копіювання, якого потребує ця дія "
        "(можливо, її зараз архівують).");
  if (HasAny(s, {isc_conn_lost, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                 isc_att_shutdown, isc_shutdown}))
    return QStringLiteral("З'єднання з базою даних втрачено.");
  if (s.codes.contains(isc_bad_db_format))
    return QStringLiteral("Файл %1 не є базою даних.").arg(Quoted(ArgumentAfter(s, 0)));
  if (s.codes.contains(isc_io_error)) {
    // I/O error: its arguments are the operation and the file.
    const QString file = ArgumentAfter(s, 1);
    // Operating-system error numbers pick among a missing file, a folder and a refused access.
    if (s.osErrors.contains(ENOENT) || s.osErrors.contains(ENOTDIR))
      return QStringLiteral("Файл бази даних %1 не знайдено: такого файлу або папки не існує.")
          .arg(Quoted(file));
    if (s.osErrors.contains(EISDIR))
      return QStringLiteral("%1 - це папка, а не файл бази даних.").arg(Quoted(file));
    if (s.osErrors.contains(EACCES) || s.osErrors.contains(EPERM) || s.osErrors.contains(EROFS) ||
        s.codes.contains(isc_io_access_err))
      return QStringLiteral("Немає доступу до файлу бази даних %1.").arg(Quoted(file));
    // A failed read with no recognised OS error is treated as a non-database or damaged file.
    if (ArgumentAfter(s, 0) == QLatin1String("read"))
      return QStringLiteral("Файл %1 не є базою даних або пошкоджений.").arg(Quoted(file));
    return QStringLiteral("Помилка читання або запису файлу бази даних %1.").arg(Quoted(file));
  }
  // Empty means nothing specific is known; MakeEngineError then uses its generic sentence.
  return {};
}

DatabaseError MakeEngineError(const EngineStatus& status) {
  QString description = DescribeEngineError(status);
  if (description.isEmpty()) description = QStringLiteral("Помилка бази даних.");
  // The codes and the engine's text are also passed to DatabaseError on their own, apart from the
  // combined message.
  return DatabaseError(description + u'\n' + status.text, status.codes, status.text);
}
