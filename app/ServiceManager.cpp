#include "app/ServiceManager.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <vector>

#include "app/Database.h"

using namespace Firebird;

namespace dbadmin {

namespace {

// "host:path" (or "host/port:path") gives the server's service manager and
// the file as the server names it; a plain path the embedded engine's.
struct Target {
  QString service;
  QString file;
};

Target TargetOf(const QString& connection) {
  if (IsEmbeddedPath(connection)) return {QStringLiteral("service_mgr"), connection};
  const int colon = connection.indexOf(u':');
  return {connection.left(colon) + QStringLiteral(":service_mgr"), connection.mid(colon + 1)};
}

// A parameter block of the service's start, written by hand: the builder of
// the client library knows the types of only some of these items.
class StartBlock {
 public:
  explicit StartBlock(unsigned char action) { bytes_.push_back(action); }
  void Text(unsigned char tag, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    bytes_.push_back(tag);
    bytes_.push_back(static_cast<unsigned char>(utf8.size() & 0xFF));
    bytes_.push_back(static_cast<unsigned char>((utf8.size() >> 8) & 0xFF));
    bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
  }
  void Byte(unsigned char tag, unsigned char value) {
    bytes_.push_back(tag);
    bytes_.push_back(value);
  }
  void Int(unsigned char tag, quint32 value) {
    bytes_.push_back(tag);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<unsigned char>(value >> (8 * i)));
  }
  const std::vector<unsigned char>& Bytes() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// Attaches to the service manager, starts the action and reads its output to
// the end (the action has finished then). Returns the output's lines.
QStringList RunService(const QString& service, const ServerLogin& login, const StartBlock& start) {
  IMaster* master = FirebirdMaster();
  ThrowStatusWrapper status(master->getStatus());
  IService* svc = nullptr;
  IXpbBuilder* spb = nullptr;
  QStringList lines;
  try {
    spb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::SPB_ATTACH, nullptr, 0);
    spb->insertTag(&status, isc_spb_utf8_filename);
    spb->insertString(&status, isc_spb_user_name, login.user.toUtf8().constData());
    if (!login.password.isEmpty())
      spb->insertString(&status, isc_spb_password, login.password.toUtf8().constData());
    IProvider* provider = master->getDispatcher();
    try {
      svc = provider->attachServiceManager(&status, service.toUtf8().constData(),
                                           spb->getBufferLength(&status), spb->getBuffer(&status));
    } catch (...) {
      provider->release();
      throw;
    }
    provider->release();
    spb->dispose();
    spb = nullptr;

    svc->start(&status, unsigned(start.Bytes().size()), start.Bytes().data());
    const unsigned char items[] = {isc_info_svc_line};
    std::vector<unsigned char> buffer(16384);
    for (;;) {
      svc->query(&status, 0, nullptr, sizeof items, items, unsigned(buffer.size()), buffer.data());
      const unsigned char* p = buffer.data();
      if (*p != isc_info_svc_line) break;
      const unsigned length = unsigned(p[1]) | unsigned(p[2]) << 8;
      if (length == 0) break;  // the action has finished
      const QString text = QString::fromUtf8(reinterpret_cast<const char*>(p + 3), int(length));
      lines << text.trimmed();
    }
    svc->detach(&status);
    svc = nullptr;
  } catch (const FbException& e) {
    const DatabaseError error = EngineError(e);
    if (spb) spb->dispose();
    if (svc) svc->release();
    status.dispose();
    throw error;
  }
  status.dispose();
  return lines;
}

}  // namespace

void ShutDown(const QString& connection, const ServerLogin& login) {
  const Target target = TargetOf(connection);
  StartBlock start(isc_action_svc_properties);
  start.Text(isc_spb_dbname, target.file);
  start.Byte(isc_spb_prp_shutdown_mode, isc_spb_prp_sm_full);
  // No grace time: with anyone still connected the shutdown fails at once
  // and nobody is thrown out.
  start.Int(isc_spb_prp_attachments_shutdown, 0);
  RunService(target.service, login, start);
}

void BringOnline(const QString& connection, const ServerLogin& login) {
  const Target target = TargetOf(connection);
  StartBlock start(isc_action_svc_properties);
  start.Text(isc_spb_dbname, target.file);
  start.Byte(isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
  RunService(target.service, login, start);
}

QStringList Validate(const QString& file) {
  // gfix's message 24, "Summary of validation errors": the validation ran and
  // found something; its lines follow in the status.
  constexpr qint64 kValidationSummary = 335740952;
  StartBlock start(isc_action_svc_repair);
  start.Text(isc_spb_dbname, file);
  start.Int(isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full);
  QStringList report;
  try {
    for (const QString& line :
         RunService(QStringLiteral("service_mgr"), {QStringLiteral("SYSDBA"), QString()}, start))
      if (!line.isEmpty()) report << line;
  } catch (const DatabaseError& e) {
    if (!e.Has(kValidationSummary)) throw;
    for (QString line : e.engineText().split(u'\n')) {
      line = line.simplified();
      if (line.startsWith(u'-')) line = line.mid(1).trimmed();
      if (!line.isEmpty()) report << line;
    }
    if (report.isEmpty()) report << e.engineText();
  }
  return report;
}

}  // namespace dbadmin
