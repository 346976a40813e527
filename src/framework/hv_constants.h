// The platform's constants: product names, service identifiers and the avatar part slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zv_settings.h"

// Gathers fixed texts, numbers and slot names as static members, so nothing needs an instance. The
// outside account values are aliases of zv::settings and change there, not here. Plain texts and
// numbers are compile-time constants, while the URL format and the slot lists are objects built at
// run time during static initialization. In the nested class the lists are put together from the
// name constants above them, so a changed slot text reaches each list that uses it.
class HVConstants {
public:
    // read by the platform store and the analytics tracker
    static constexpr const char* PlatformAppName = "Halvorn";
    static constexpr const char* AppCode = "zorva";
    static constexpr float ftue_version = 2.0f;

    // outside services (account keys are settings)
    static constexpr const char* AMPLITUDE_API_KEY = zv::settings::kAmplitudeApiKey;
    // As constexpr pointers, these aliases need settings that are themselves constant expressions
    // convertible to const char*; a setting turned into a std::string object would no longer
    // compile here.
    static constexpr const char* FACEBOOK_APP_ID = zv::settings::kFacebookAppId;
    static constexpr const char* FLURRY_API_KEY = zv::settings::kFlurryApiKey;
    static constexpr const char* ONESIGNAL_APPID = zv::settings::kOneSignalAppId;
    static constexpr const char* ONESIGNAL_GCMID = zv::settings::kGcmSenderId;

    // read by nothing
    static constexpr const char* ABTest_FTUE = "hlvn_ftue_test_1";
    static constexpr int32_t OTP_MAX_LEN = 4;
    static constexpr int32_t OTP_START_DURATION_SECS = 60;
    static constexpr int32_t OTP_MAX_TRIES = 3;
    static constexpr int32_t UNAME_MAX_LEN = 20;
    static constexpr int32_t DNAME_MAX_LEN = 20;
    static constexpr float SESSION_TIMEOUT = 180.0f;
    // Only the host comes from the settings; scheme, path and the 100 by 100 size are fixed here.
    // "{0}" stays in the text as a literal placeholder, so the string is no usable address until
    // something replaces it.
    static inline const std::string kFB_AVATAR_URL_FORMAT =
        std::string("https://") + zv::settings::kFbGraphHost + "/{0}/picture?type=square&width=100&height=100";
    static constexpr int32_t kMinNameLength = 3;
    static constexpr int32_t kMaxNameLength = 13;
    static constexpr int32_t kMaxRefCodeLength = 4;
    static constexpr const char* kAppId = "";
    static constexpr const char* kBundleIdentifier = "com.halvorn.play";
    // A literal of its own with the same text as PlatformAppName: changing one leaves the other as
    // it was.
    static constexpr const char* kAppName = "Halvorn";
    static constexpr const char* CONFIG_LOAD_ERROR = "Failed to load server details!";
    static constexpr const char* CONNECT_ERROR = "Failed to connect to server!";
    static constexpr const char* LOGIN_ERROR = "Failed to login!";
    static constexpr const char* FETCH_FRIENDLIST_ERROR = "Failed to get online friend list!";
    static constexpr const char* FriendRequest = "frnd_req";
    static constexpr const char* GameRequest = "game_req";
    static constexpr const char* SplashScene = "HVSplash";
    static constexpr const char* MainScene = "HVMain";

    // Avatar part slot names of the platform (read by nothing).
    class AvatarPartSlots {
    public:
        static constexpr const char* HAIR = "hair";
        // The slot text is "pupil", not the constant's name; "eyeball" is a separate slot, and
        // SlotList holds both.
        static constexpr const char* EYES = "pupil";
        static constexpr const char* EYEBROWS = "eyebrow";
        static constexpr const char* NOSE = "nose";
        static constexpr const char* BEARD = "beard";
        static constexpr const char* EYE_ACC = "sunglass";
        static constexpr const char* TOP = "top";
        static constexpr const char* BOTTOM = "bottom";
        // "leftshoe" and "rightshoe" are other slots than "shoe_b" and "shoe_f" below: SlotList
        // uses this pair, ShoeSlotList and NonFaceSlotList the other.
        static constexpr const char* LEFT_SHOE = "leftshoe";
        static constexpr const char* RIGHT_SHOE = "rightshoe";
        static constexpr const char* MOUTH = "mouth";
        static constexpr const char* FACE = "face";
        static constexpr const char* BODY = "body";
        static constexpr const char* EYEBALL = "eyeball";
        static constexpr const char* HEAD = "head";
        // From here on, paired parts end in "_f" for RIGHT and "_b" for LEFT; swapping the
        // suffixes would swap the sides.
        static constexpr const char* ARM_RIGHT = "arm_f";
        static constexpr const char* ARM_LEFT = "arm_b";
        static constexpr const char* PALM_RIGHT = "palm_f";
        static constexpr const char* PALM_LEFT = "palm_b";
        static constexpr const char* LEG_RIGHT = "leg_f";
        static constexpr const char* LEG_LEFT = "leg_b";
        static constexpr const char* SHOE_RIGHT = "shoe_f";
        static constexpr const char* SHOE_LEFT = "shoe_b";
        static constexpr const char* PANT_RIGHT = "pant_f";
        static constexpr const char* PANT_LEFT = "pant_b";
        static constexpr const char* ARMSLEEVE_RIGHT = "arm_sleeve_f";
        static constexpr const char* ARMSLEEVE_LEFT = "arm_sleeve_b";
        static constexpr const char* NECK = "neck";
        // The unsuffixed "pant" is a third slot beside "pant_f" and "pant_b"; it is listed with
        // the shirt parts, not in BottomSlotList.
        static constexpr const char* PANT = "pant";
        static constexpr const char* COLLAR = "collar";
        static constexpr const char* CHEST = "chest";

        // The lists must stay below the names, since a static member's initializer sees only what
        // the class has declared before it. Each list holds std::string copies of the texts.
        static inline const std::vector<std::string> SlotList{FACE,   HAIR, EYES,   EYEBROWS,  EYE_ACC, NOSE,   BEARD,
                                                              TOP,    BOTTOM, LEFT_SHOE, RIGHT_SHOE, MOUTH, EYEBALL};
        static inline const std::vector<std::string> ShirtSlotList{BODY, ARMSLEEVE_LEFT, ARMSLEEVE_RIGHT, COLLAR, PANT};
        static inline const std::vector<std::string> BottomSlotList{PANT_LEFT, PANT_RIGHT, LEG_LEFT, LEG_RIGHT};
        static inline const std::vector<std::string> ShoeSlotList{SHOE_RIGHT, SHOE_LEFT};
        // NOSE is in SlotList too, so going through both lists meets it twice.
        static inline const std::vector<std::string> BodySlotList{ARM_LEFT, ARM_RIGHT, HEAD,     NOSE,
                                                                  NECK,     PALM_LEFT, PALM_RIGHT};
        // Holds the shirt, bottom and shoe lists, the body list without HEAD and NOSE, and CHEST,
        // which is in no other list: 5 + 4 + 2 + 5 + 1 = 17 names. It is written out by hand, so a
        // part added to one of those lists has to be added here as well.
        static inline const std::vector<std::string> NonFaceSlotList{
            ARM_LEFT,  ARM_RIGHT, NECK, PALM_LEFT, PALM_RIGHT,     PANT_LEFT,       PANT_RIGHT, LEG_LEFT, LEG_RIGHT,
            SHOE_RIGHT, SHOE_LEFT, PANT, BODY,      ARMSLEEVE_LEFT, ARMSLEEVE_RIGHT, COLLAR,     CHEST};
    };
};
