/*
 * Keeps one process-wide identity, built with its defaults on first use, replaced whole.
 */
#include "platform/zv_app_identity.h"

namespace {

ZVAppIdentity& identity() {
  static ZVAppIdentity value;
  return value;
}

}  // namespace

const ZVAppIdentity& ZVGetAppIdentity() { return identity(); }

void ZVSetAppIdentity(const ZVAppIdentity& value) { identity() = value; }
