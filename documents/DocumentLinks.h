// How the document journal and the three document editors meet: the journal
// opens an editor on a key, and an editor that re-saved a stored document asks
// the journal to refill that kind's list.
#pragma once

#include "documents/DocumentStore.h"

class DocumentListView {
 public:
  virtual ~DocumentListView() = default;
  virtual void ReloadDocuments(documents::DocumentKind kind) = 0;
};

// Both calls show the editor modally and return when it has closed.
class DocumentEditorLauncher {
 public:
  virtual ~DocumentEditorLauncher() = default;
  virtual void OpenNewDocument() = 0;
  virtual void OpenStoredDocument(const documents::DocumentKey& key) = 0;
};
