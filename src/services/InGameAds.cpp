/*
 * Tests the stored InGameAd key each time a board is enabled.
 */
#include "services/InGameAds.h"

#include "data/StoredKeys.h"
#include "platform/GameObject.h"

void InGameAds::OnEnable() {
    if (Keys::InGameAd.Get() == 0 && !isFixed) gameObject().SetActive(false);
}
