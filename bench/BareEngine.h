// The bare engine for benchmarks: one attachment of its own on the embedded
// engine, a statement prepared, opened and fetched to the end with nothing
// converted, so that the program's way can be set beside it.
#pragma once

#include <firebird/Interface.h>

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/Database.h"

class BareEngine {
 public:
  // Attaches once as SYSDBA with UTF8 as the connection character set; the path goes to the engine
  // in the local 8-bit encoding. ThrowStatusWrapper turns any engine error into a thrown
  // exception.
  explicit BareEngine(const QString& file) {
    using namespace Firebird;
    master_ = fb_get_master_interface();
    ThrowStatusWrapper st(master_->getStatus());
    IXpbBuilder* dpb =
        master_->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    IProvider* provider = master_->getDispatcher();
    att_ = provider->attachDatabase(&st, file.toLocal8Bit().constData(), dpb->getBufferLength(&st),
                                    dpb->getBuffer(&st));
    dpb->dispose();
    provider->release();
    st.dispose();
  }
  // Detaches the one attachment made in the constructor; copying is deleted, so only one object
  // ever detaches it.
  ~BareEngine() {
    Firebird::ThrowStatusWrapper st(master_->getStatus());
    att_->detach(&st);
    st.dispose();
  }
  BareEngine(const BareEngine&) = delete;
  BareEngine& operator=(const BareEngine&) = delete;

  // Prepares, opens and fetches every row of a statement written with
  // ":Name_paramN" parameters, or with "?" bound in order (dates and texts);
  // returns the row count.
  int Run(const QString& namedSql, const QList<DbValue>& values) {
    using namespace Firebird;
    QString sql = namedSql;
    QList<DbValue> bound;
    // Each ":Name_paramN" picks values[N-1]: for "a = :Name_param2 or b = :Name_param1" with
    // values {x, y}, bound becomes {y, x}. With no such names, values are bound in order.
    static const QRegularExpression param(QStringLiteral(":Name_param(\\d+)"));
    for (auto m = param.globalMatch(namedSql); m.hasNext();)
      bound << values[m.next().captured(1).toInt() - 1];
    if (bound.isEmpty()) bound = values;
    sql.replace(param, QStringLiteral("?"));
    const QByteArray text = sql.toUtf8();

    ThrowStatusWrapper st(master_->getStatus());
    IXpbBuilder* tpb =
        master_->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    // Read committed, record version, no wait: reads see committed rows, and a lock conflict fails
    // at once instead of waiting.
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    tpb->insertTag(&st, isc_tpb_nowait);
    ITransaction* tra = att_->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    // Prepared in SQL dialect 3 with metadata prefetched, so the input and output layouts below
    // are available.
    IStatement* stmt =
        att_->prepare(&st, tra, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* in = stmt->getInputMetadata(&st);
    std::vector<unsigned char> inBuf(in->getMessageLength(&st), 0);
    IUtil* util = master_->getUtilInterface();
    for (unsigned i = 0; i < in->getCount(&st); ++i) {
      unsigned char* p = inBuf.data() + in->getOffset(&st, i);
      // Clears bit 0, which in the engine's type codes marks a nullable column, so both forms
      // compare equal.
      const unsigned type = in->getType(&st, i) & ~1u;
      const unsigned length = in->getLength(&st, i);
      const DbValue& v = bound[int(i)];
      if (type == SQL_TYPE_DATE) {
        const QDate d = v.toDate();
        ISC_DATE date =
            util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
        std::memcpy(p, &date, sizeof date);
      } else if (type == SQL_VARYING) {
        const QByteArray b = v.toString().toUtf8().left(int(length));
        const quint16 len = quint16(b.size());
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, b.constData(), size_t(len));
      } else if (type == SQL_TEXT) {
        const QByteArray b = v.toString().toUtf8().left(int(length));
        std::memset(p, ' ', length);
        std::memcpy(p, b.constData(), size_t(b.size()));
      } else {
        // Any other type is only reported; its bytes stay zero.
        std::fprintf(stderr, "unexpected parameter type %u\n", type);
      }
      *reinterpret_cast<short*>(inBuf.data() + in->getNullOffset(&st, i)) = 0;
    }
    IMessageMetadata* out = stmt->getOutputMetadata(&st);
    // Rows are fetched into this buffer and never read: only their count is returned.
    std::vector<unsigned char> row(out->getMessageLength(&st));
    IResultSet* cursor = stmt->openCursor(&st, tra, in, inBuf.data(), out, 0);
    int rows = 0;
    while (cursor->fetchNext(&st, row.data()) == IStatus::RESULT_OK) ++rows;
    // The cursor is closed, both metadata released, the statement freed and the transaction
    // committed, in that order, before the count is returned.
    cursor->close(&st);
    out->release();
    in->release();
    stmt->free(&st);
    tra->commit(&st);
    st.dispose();
    return rows;
  }

 private:
  Firebird::IMaster* master_ = nullptr;
  Firebird::IAttachment* att_ = nullptr;
};
