/*
 * Keeps the open forms as a linked stack, passes input to the top one, and saves and restores the
 * stack through a resource database. Closing only marks a form; tick removes it later, so a form
 * can be closed from its own code. removeForm is the one place that takes a form off the stack and
 * deletes it, and it hands activity to the form below. saveForms writes its records from the
 * bottom up, and restoreForms reopens them in that order, which rebuilds the stack.
 */
#include "framework/zvf_form_handler.h"

#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_form.h"
#include "framework/zvf_rsrc_database.h"
#include "framework/zvf_stream.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_language.h"
#include "platform/zv_settings.h"

namespace {

const uint32_t kUserType = zv::fourCC("USER");
const uint32_t kRecordType = zv::fourCC("Kfrm");
constexpr uint16_t kNameSize = 10;

}  // namespace

CZVFFormHandler::CZVFFormHandler(CZVFObject* owner) : CZVFObject(owner), m_language(ZVGetLanguage()) {
  setTypeId(kZVFKindFormHandler, this);
}

// Every form is marked before the first is removed, and the loop looks at m_top afresh each time,
// so a form that a hook opens meanwhile goes too.
CZVFFormHandler::~CZVFFormHandler() {
  closeAllForms();
  while (m_top) removeForm(m_top->form);
}

bool CZVFFormHandler::quittingOrRestarting() const {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  return app && (app->isQuitting() || app->restartRequested() || app->isRestarting());
}

CZVFFormHandler::Node* CZVFFormHandler::nodeOf(const CZVFForm* form) const {
  for (Node* n = m_top; n; n = n->below) {
    if (n->form == form) return n;
  }
  return nullptr;
}

// Takes over form whatever happens: on failure it has been deleted and the caller must not touch
// it. The node is allocated before load, so that nothing here can fail once load has succeeded.
// The form joins the stack only after loading, and the old top is paused before the new form is
// resumed.
int32_t CZVFFormHandler::openForm(uint16_t formId, CZVFForm* form, uint32_t userData) {
  if (!form) return kZVNoMemory;
  Node* node = new (std::nothrow) Node;
  if (!node) {
    delete form;
    return kZVNoMemory;
  }
  form->setOwner(this);
  const int32_t status = form->load(formId, userData);
  if (status != 0) {
    delete node;
    delete form;
    return status;
  }
  node->form = form;
  Node* old = m_top;
  node->below = old;
  m_top = node;
  if (old) {
    old->above = node;
    old->form->pause();
  } else {
    m_bottom = node;
  }
  form->resume();
  return kZVOk;
}

// With forms 30, 20 and 10 from the top, closing until 20 marks 30, and 20 as well if inclusive.
// An id that is not open closes everything. Of several forms with the same id, the topmost ends
// the walk.
void CZVFFormHandler::closeFormsUntil(uint16_t formId, bool inclusive) {
  if (!findForm(formId)) {
    closeAllForms();
    return;
  }
  for (Node* n = m_top; n; n = n->below) {
    if (n->form->formId() == formId) {
      if (inclusive) n->form->markClosing();
      return;
    }
    n->form->markClosing();
  }
}

void CZVFFormHandler::closeAllForms() {
  for (Node* n = m_top; n; n = n->below) n->form->markClosing();
}

CZVFForm* CZVFFormHandler::findForm(uint16_t formId) const {
  for (Node* n = m_top; n; n = n->below) {
    if (n->form->formId() == formId) return n->form;
  }
  return nullptr;
}

uint16_t CZVFFormHandler::getTopFormId() const { return m_top ? m_top->form->formId() : kNone; }

CZVFForm* CZVFFormHandler::getTopForm() const { return m_top ? m_top->form : nullptr; }

int32_t CZVFFormHandler::handleKey(uint32_t key, uint32_t modifier, uint32_t flags) {
  return m_top ? m_top->form->handleKey(key, modifier, flags) : kZVFNotHandled;
}

int32_t CZVFFormHandler::handlePen(int32_t phase, int16_t x, int16_t y, uint32_t flags) {
  return m_top ? m_top->form->handlePen(phase, x, y, flags) : kZVFNotHandled;
}

int32_t CZVFFormHandler::handleTextInput(const char16_t* text) {
  return m_top ? m_top->form->handleTextInput(text) : kZVFNotHandled;
}

void CZVFFormHandler::activate(int32_t active) {
  for (Node* n = m_top; n; n = n->below) n->form->activate(active);
}

void CZVFFormHandler::tick() {
  for (Node* n = m_top; n;) {
    // Read before the removal, which deletes n.
    Node* below = n->below;
    if (n->form->isClosing()) {
      removeForm(n->form);
    } else {
      n->form->tick();
      // The form may have opened forms above itself, never below.
      below = n->below;
    }
    n = below;
  }
}

// All forms are queried before any is drawn; drawing then runs from the bottom up so that upper
// forms cover lower ones.
void CZVFFormHandler::updateAndDraw() {
  for (Node* n = m_top; n; n = n->below) n->form->queryDirty();
  for (Node* n = m_bottom; n; n = n->above) n->form->draw();
}

void CZVFFormHandler::unlink(Node* node) {
  if (node->above) {
    node->above->below = node->below;
  } else {
    m_top = node->below;
  }
  if (node->below) {
    node->below->above = node->above;
  } else {
    m_bottom = node->above;
  }
  node->above = nullptr;
  node->below = nullptr;
}

// The form is paused and told of its removal while still in the stack, but unlinked before the
// next form resumes, so that form's hooks already find it on top. Pausing and resuming are skipped
// while the application quits or restarts. A form not in the stack is ignored.
void CZVFFormHandler::removeForm(CZVFForm* form) {
  Node* node = nodeOf(form);
  if (!node) return;
  const bool live = !quittingOrRestarting();
  const bool wasTop = node == m_top;
  if (live) form->pause();
  form->sendFormEvent(kZVFFormRemoving);
  unlink(node);
  if (wasTop && m_top && live) m_top->form->resume();
  delete form;
  delete node;
}

uint32_t CZVFFormHandler::formCount() const {
  uint32_t n = 0;
  for (Node* i = m_bottom; i; i = i->above) ++n;
  return n;
}

CZVFForm* CZVFFormHandler::formAt(uint32_t indexFromBottom) const {
  Node* n = m_bottom;
  for (uint32_t i = 0; n && i < indexFromBottom; ++i) n = n->above;
  return n ? n->form : nullptr;
}

void CZVFFormHandler::sendToAll(uint32_t kind) {
  for (Node* n = m_bottom; n; n = n->above) n->form->sendFormEvent(kind);
}

// Writes the record straight into the database's bytes: checksum, version, form id, name and
// language, which take 4 + 2 + 2 + 10 + 2 = 20 bytes, then the form's state.
int32_t CZVFFormHandler::saveRecord(CZVFRsrcDatabase& db, CZVFForm* form, uint16_t id) {
  const uint32_t stateSize = form->getStateSize();
  // The state holds at least the menu id and the user parameter.
  if (stateSize == 0 || stateSize > UINT32_MAX - kRecordHeaderSize) return kZVFailed;
  const uint32_t size = kRecordHeaderSize + stateSize;
  const uint8_t placeholder = 0;
  if (db.addResource(kRecordType, id, 1, &placeholder) != 0) return kZVFailed;
  if (db.resizeResource(kRecordType, id, size) != 0) return kZVFailed;
  uint8_t* bytes = db.getResource(kRecordType, id);
  if (!bytes) return kZVFailed;

  ZVFStream stream;
  stream.version = kRecordVersion;
  stream.mode = ZVFStream::kRecordWrite;
  stream.buffer = bytes;
  stream.size = size;
  stream.database = &db;
  // Zero holds the place of the checksum, which can be computed only after the rest is written.
  uint32_t checksum = 0;
  uint16_t version = kRecordVersion;
  uint16_t formId = form->formId();
  uint8_t name[kNameSize] = {};
  // A longer name is cut to 10 bytes, and one of exactly 10 has no terminator in the record.
  for (uint16_t i = 0; i < kNameSize && form->name()[i]; ++i) name[i] = static_cast<uint8_t>(form->name()[i]);
  uint16_t language = m_language;
  int32_t status = ZVFStream::transferU32(&stream, &checksum, 1, 1);
  if (status == 0) status = ZVFStream::transferU16(&stream, &version, 1, 1);
  if (status == 0) status = ZVFStream::transferU16(&stream, &formId, 1, 1);
  if (status == 0) status = ZVFStream::transferBytes(&stream, kNameSize, name, 1);
  if (status == 0) status = ZVFStream::transferU16(&stream, &language, 1, 1);
  if (status == 0) status = form->saveStateToStream(&stream, &db);
  if (status == 0) {
    // Saving the state may add records (the saved games), which leaves this
    // record's bytes where they are.
    db.writeU32(bytes, 0, ZVComputePrefsChecksum(bytes, size));
  }
  db.releaseResource(kRecordType, id);
  return status;
}

int32_t CZVFFormHandler::saveForms(uint32_t creator, std::u16string_view name) {
  CZVFRsrcDatabase db;
  int32_t status = db.openReplacing(name, creator, kUserType);
  if (status != 0) return status;
  sendToAll(kZVFFormBeforeSave);
  uint16_t id = 0;
  for (Node* n = m_bottom; n && status == 0; n = n->above) {
    CZVFForm* form = n->form;
    // Skipped forms use up no id: restoreForms stops at the first missing one, so a gap would lose
    // every form above it.
    if (!form->name()[0] || form->isClosing()) continue;
    if (saveRecord(db, form, id) != 0) status = kZVStreamEnd;
    ++id;
  }
  if (status == 0) {
    status = db.close();
  } else {
    db.discard();
  }
  sendToAll(kZVFFormAfterSave);
  return status;
}

// Returns 1 when there is no record with this id, which the caller takes as the end of the list.
int32_t CZVFFormHandler::restoreRecord(CZVFRsrcDatabase& db, uint16_t id) {
  const uint32_t size = db.getResourceSize(kRecordType, id);
  if (size == 0) return 1;
  const uint8_t* bytes = db.getResource(kRecordType, id);
  if (!bytes || size < kRecordHeaderSize) return kZVFailed;

  ZVFStream stream;
  stream.version = kRecordVersion;
  stream.mode = ZVFStream::kRecordRead;
  stream.buffer = const_cast<uint8_t*>(bytes);
  stream.size = size;
  stream.database = &db;
  if (ZVFStream::verifyChecksum(&stream, ZVComputePrefsChecksum(bytes, size)) != 0) return kZVChecksum;
  uint16_t version = 0;
  if (ZVFStream::transferU16(&stream, &version, 1, 1) != 0) return kZVFailed;
  if (version == 0 || version > kRecordVersion) return kZVVersion;
  // From here on an older record is read under the version it was written with.
  stream.version = version;
  uint16_t formId = 0;
  uint16_t language = 0;
  // The extra zero byte ends a name that fills all 10 bytes.
  uint8_t name[kNameSize + 1] = {};
  if (ZVFStream::transferU16(&stream, &formId, 1, 1) != 0 ||
      ZVFStream::transferBytes(&stream, kNameSize, name, 1) != 0 ||
      ZVFStream::transferU16(&stream, &language, 1, 1) != 0) {
    return kZVFailed;
  }

  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!app) return kZVMissing;
  CZVFObject* object = CreateFormByName(app->factories(), reinterpret_cast<const char*>(name));
  if (!object) return kZVFailed;
  // The factory list holds the gadgets' classes too: only a form may come
  // back from a saved stack.
  CZVFForm* form = object->typeId() == kZVFKindForm ? dynamic_cast<CZVFForm*>(object) : nullptr;
  if (!form) {
    delete object;
    return kZVFailed;
  }
  if (language != m_language && !form->isLanguageIndependent()) {
    delete form;
    return kZVFailed;
  }
  // openForm deletes the form when it fails, so there is nothing to free here. If another form has
  // come on top during opening, this one stays in the stack and is left to the failure path of
  // restoreForms.
  if (openForm(formId, form, 0) != 0 || getTopForm() != form) return kZVFailed;
  form->sendFormEvent(kZVFFormBeforeRestore);
  const int32_t status = form->loadStateFromStream(&stream, &db);
  if (status != 0) {
    removeForm(form);
    return status;
  }
  form->sendFormEvent(kZVFFormAfterRestore);
  db.releaseResource(kRecordType, id);
  return kZVOk;
}

// Returns kZVOk when all records were restored or there were none, 4 when restoring failed but a
// form with keepFormId is still open, and -4 when it failed and every form is marked closing.
int32_t CZVFFormHandler::restoreForms(uint32_t creator, std::u16string_view name, bool deleteAfterwards,
                                      uint16_t keepFormId) {
  CZVFRsrcDatabase db;
  // Read lazily: restoring changes nothing in the database, so it is never
  // written back.
  const int32_t opened = db.open(name, creator, kUserType, false, true);
  if (opened != 0) return opened;
  bool failed = false;
  for (uint32_t id = 0; id < kNone; ++id) {
    const int32_t r = restoreRecord(db, static_cast<uint16_t>(id));
    if (r == 1) break;
    if (r != 0) {
      failed = true;
      break;
    }
  }
  if (!failed) {
    if (deleteAfterwards) {
      db.deleteDatabase();
    } else {
      db.close();
    }
    return kZVOk;
  }
  if (keepFormId != kNone) {
    for (Node* n = m_top; n; n = n->below) {
      if (n->form->formId() != keepFormId) n->form->markClosing();
    }
    // Removes the marked forms at once, so that the search below sees what is left; the form to
    // keep may itself have been closing.
    tick();
    if (findForm(keepFormId)) {
      if (deleteAfterwards) {
        db.deleteDatabase();
      } else {
        db.close();
      }
      return 4;
    }
  }
  db.close();
  closeAllForms();
  return -4;
}
