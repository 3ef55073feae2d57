// The game's one audio object: the game's music in random order (or the device library), the
// level's sound events and loops, the menu's clicks. It lives on a named object that the first
// scene holding it keeps across every later load; a copy that comes with a later scene removes
// itself. Other scripts call it through a reference or by the two message names
// MusicLibraryRoutine and SelectTrackForState.
using System.Collections;
using VeltaEngine;

public class AudioController : MonoBehaviour
{
    public AudioSource musicSource;
    public AudioSource effectSource;
    public AudioClip loopClipA;
    public AudioClip eventClip4;
    public AudioClip eventClip1;
    public AudioClip eventClip2;
    public AudioClip eventClip3;
    public AudioClip loopClipB;
    public AudioClip eventClip7;
    public AudioClip eventClip8;
    public AudioClip eventClip12;
    public AudioClip eventClip11;
    public AudioClip eventClip10;
    public AudioClip eventClip13;
    public AudioClip uiClip3;
    public AudioClip uiClip4;
    public AudioClip uiClip5;
    public AudioClip eventClip14;
    public bool shakeLock;
    public bool musicBusy;
    public bool loopAPlaying;
    public bool loopAPending;
    public int currentClipNumber = 1;
    public float clipNumberLimit = 11;
    public float lowPassKernelWidth = 0.2f;
    public float accelerometerInterval = 1.0f / 60.0f;
    public float lowPassFactor;
    public Vector3 lowPassValue = Vector3.zero;
    public Vector3 acceleration;
    public Vector3 deltaAcceleration;

    // The loop of sound event 5 is playing; the character animator reads it.
    public static bool flag62;

    const float kMusicVolume = 0.2f;
    const float kFixedClipVolume = 0.3f;
    const float kShakeThreshold = 0.7f;
    const float kLoopAStartLimit = 0.6f;
    const float kFadeOutSeconds = 1.0f;

    public AudioController() { lowPassFactor = accelerometerInterval / lowPassKernelWidth; }

    void Awake() { SetupPersistentAudio(); }

    void Start() { ApplyVolume(); }

    void Update() { UpdateAudio(); }

    public void SetupPersistentAudio()
    {
        if (GameObject.Find(GameLiterals.audioObjectName) != null)
        {
            GameObject sceneCopy = GameObject.Find(GameLiterals.audioSceneObjectName);
            if (sceneCopy != null)
                Destroy(sceneCopy);
            return;
        }
        gameObject.name = GameLiterals.audioObjectName;
        currentClipNumber = DrawClipNumber();
        musicSource.velocityUpdateMode = 1;
        DontDestroyOnLoad(gameObject);
        DontDestroyOnLoad(this);
        DontDestroyOnLoad(musicSource);
        DontDestroyOnLoad(effectSource);
    }

    public void ApplyVolume()
    {
        musicSource.volume = kMusicVolume;
        if (PlayerPrefs.GetFloat(GameLiterals.musicKey) != 2 && iPhone.generation.ToString() != GameLiterals.singledOutGenerationName)
        {
            currentClipNumber = 1;
            StartCoroutine(PlayNumberedClipRoutine());
        }
        musicBusy = false;
    }

    public void UpdateAudio()
    {
        acceleration = Input.acceleration;
        deltaAcceleration = acceleration - VectorHelper(acceleration);
        float music = GameGlobals.musicSetting;
        if (!shakeLock && (music == 1 || music == 3) && Mathf.Abs(deltaAcceleration.x) >= kShakeThreshold &&
            Mathf.Abs(deltaAcceleration.y) >= kShakeThreshold && Mathf.Abs(deltaAcceleration.z) >= kShakeThreshold && !musicBusy)
        {
            shakeLock = true;
            StartCoroutine(MusicLibraryRoutine(SignalArgA.NextTrack));
        }
        if (!musicBusy && !musicSource.isPlaying && !shakeLock && GameGlobals.musicSetting == 1)
            StartCoroutine(MusicLibraryRoutine(SignalArgA.NextTrack));
        if (!loopAPlaying && loopAPending && LevelManager.value605 < kLoopAStartLimit)
            SelectTrackForState(SignalArgB.LoopA);
    }

    // The low-pass step of the acceleration filter.
    public Vector3 VectorHelper(Vector3 sample)
    {
        lowPassValue = Vector3.Lerp(lowPassValue, sample, lowPassFactor);
        return lowPassValue;
    }

    public IEnumerator MusicLibraryRoutine(SignalArgA command)
    {
        switch ((int)command)
        {
            case 0:
                if (GameGlobals.musicSetting == 3)
                {
                    MusicPlayer.SkipToNextItem();
                    // The library plays on by itself, so nothing else would ever release the
                    // lock a shake set: it opens again a second later, as after a game clip.
                    yield return new WaitForSeconds(1.0f);
                    shakeLock = false;
                }
                else if (!musicBusy)
                    StartCoroutine(PlayNumberedClipRoutine());
                break;
            case 1:
                if (!musicBusy)
                {
                    if (GameGlobals.musicSetting == 3)
                        MusicPlayer.Play();
                    else
                        musicSource.Play();
                }
                break;
            case 2:
                if (!musicBusy)
                {
                    musicSource.Stop();
                    MusicPlayer.Pause();
                }
                break;
            case 3:
                PlayClick(uiClip3);
                break;
            case 4:
                PlayClick(uiClip4);
                break;
            case 5:
                PlayClick(uiClip5);
                break;
            case 6:
                yield return new WaitForSeconds(3.0f);
                MusicPlayer.ShowMediaPicker();
                break;
        }
    }

    public IEnumerator PlayNumberedClipRoutine()
    {
        musicBusy = true;
        musicSource.Stop();
        yield return new WaitForSeconds(0.3f);
        musicSource.clip = Resources.Load(GameLiterals.musicClipPrefix + currentClipNumber.ToString()) as AudioClip;
        musicSource.volume = kMusicVolume;
        yield return new WaitForSeconds(0.3f);
        if (GameGlobals.musicSetting == 1)
            musicSource.Play();
        yield return new WaitForSeconds(0.3f);
        musicBusy = false;
        StartCoroutine(PickNextClipRoutine());
    }

    public IEnumerator PickNextClipRoutine()
    {
        int previous = currentClipNumber;
        currentClipNumber = DrawClipNumber();
        if (currentClipNumber == previous)
            currentClipNumber = DrawClipNumber();
        yield return new WaitForSeconds(1.0f);
        shakeLock = false;
    }

    public void PlayMusicLibrary()
    {
        if (GameGlobals.musicSetting == 3)
            MusicPlayer.Play();
        else
            StartCoroutine(PlayNumberedClipRoutine());
    }

    public IEnumerator PlayFixedClipRoutine()
    {
        if (musicBusy)
        {
            yield return new WaitForSeconds(2.0f);
            if (musicBusy)
            {
                yield return new WaitForSeconds(2.0f);
                yield break;
            }
        }
        if (GameGlobals.musicSetting == 3)
            MusicPlayer.Pause();
        musicBusy = true;
        musicSource.Stop();
        yield return new WaitForSeconds(0.3f);
        musicSource.clip = Resources.Load(GameLiterals.fixedClipName) as AudioClip;
        musicSource.volume = kFixedClipVolume;
        yield return new WaitForSeconds(0.3f);
        if (GameGlobals.musicSetting == 1)
            musicSource.Play();
        yield return new WaitForSeconds(0.3f);
        musicBusy = false;
    }

    public void SelectTrackForState(SignalArgB state)
    {
        if (GameGlobals.soundSetting != 1 || LevelManager.flag590 || !GameGlobals.levelStartedFlag || GameGlobals.paused)
        {
            Silence();
            return;
        }
        switch ((int)state)
        {
            case 0:
                if (!LevelManager.flag626 && !GameGlobals.highDetailDevice && LevelManager.flag593 && LevelManager.flag589)
                {
                    if (!loopAPlaying && LevelManager.value605 < kLoopAStartLimit)
                    {
                        loopAPlaying = true;
                        effectSource.clip = loopClipA;
                        flag62 = false;
                        effectSource.loop = true;
                        effectSource.Play();
                    }
                    else if (!loopAPlaying)
                        loopAPending = true;
                }
                break;
            case 1:
                if (LevelManager.flag593)
                    StopAndPlay(eventClip1);
                break;
            case 2:
                StopAndPlay(eventClip2);
                break;
            case 3:
                StopAndPlay(eventClip3);
                break;
            case 4:
                if (!LevelManager.flag629 && LevelManager.flag593)
                {
                    StopLoopSource();
                    loopAPlaying = false;
                    loopAPending = false;
                    PlayOnce(eventClip4);
                }
                SelectTrackForState(SignalArgB.Silence);
                break;
            case 5:
                if (!flag62 && !LevelManager.flag626 && !GameGlobals.highDetailDevice && LevelManager.flag589)
                {
                    flag62 = true;
                    loopAPlaying = false;
                    loopAPending = false;
                    effectSource.clip = loopClipB;
                    effectSource.loop = true;
                    effectSource.Play();
                }
                break;
            case 6:
                if (flag62)
                {
                    flag62 = false;
                    StopLoopSource();
                }
                break;
            case 7:
                StopLoopSource();
                flag62 = false;
                PlayOnce(eventClip7);
                break;
            case 8:
                StopLoopSource();
                flag62 = false;
                PlayOnce(eventClip8);
                break;
            case 9:
                Silence();
                break;
            case 10:
                PlayOnce(eventClip10);
                break;
            case 11:
                PlayOnce(eventClip11);
                break;
            case 12:
                PlayOnce(eventClip12);
                break;
            case 13:
                PlayOnce(eventClip13);
                break;
            case 14:
                StopAndPlay(eventClip14);
                break;
        }
    }

    // The level's top stage: the music fades out over a second and stops; the next clip is
    // started by the music's own update, at the usual volume.
    public IEnumerator FadeOutClipRoutine()
    {
        float start = musicSource.volume;
        for (float t = 0; t < kFadeOutSeconds; t += Time.deltaTime)
        {
            musicSource.volume = start * (1 - t / kFadeOutSeconds);
            yield return null;
        }
        musicSource.Stop();
        musicSource.volume = kMusicVolume;
    }

    // A float draw between 1 and the limit, truncated toward zero.
    int DrawClipNumber() { return (int)Random.Range(1.0f, clipNumberLimit); }

    void PlayClick(AudioClip clip)
    {
        if (GameGlobals.soundSetting == 1)
            PlayOnce(clip);
    }

    // A one-shot on a temporary source, so that neither the music nor the loop is interrupted.
    void PlayOnce(AudioClip clip) { AudioSource.PlayClipAtPoint(clip, transform.position); }

    void StopLoopSource()
    {
        effectSource.Stop();
        effectSource.loop = false;
    }

    void Silence()
    {
        StopLoopSource();
        flag62 = false;
        loopAPlaying = false;
        loopAPending = false;
    }

    void StopAndPlay(AudioClip clip)
    {
        Silence();
        PlayOnce(clip);
    }
}
