// The parallel particle sort with 1, 2 and 4 pretended processors.
using System;
using System.Reflection;
using System.Threading;
using VeltaEngine;

namespace BindingTests
{
    public static class ParallelSortTests
    {
        public static void Clear() { CloudProcessorInfo.SetProcessorCountForTesting(0); }

        static object Table(string name)
        {
            return typeof(ParallelQuickSort<CloudParticle>).GetField(name, BindingFlags.Static | BindingFlags.NonPublic).GetValue(null);
        }

        static CloudParticle[] WithDepths(params float[] depths)
        {
            CloudParticle[] particles = new CloudParticle[depths.Length];
            for (int i = 0; i < depths.Length; i++)
            {
                particles[i].depth = depths[i];
                particles[i].index = i;
            }
            return particles;
        }

        static string Depths(CloudParticle[] particles)
        {
            string text = "";
            foreach (CloudParticle particle in particles)
                text += (text.Length > 0 ? " " : "") + particle.depth;
            return text;
        }

        // Distinct depths in a scrambled order.
        static CloudParticle[] Scrambled(int count)
        {
            float[] depths = new float[count];
            for (int i = 0; i < count; i++)
                depths[i] = (i * 7919) % count;
            return WithDepths(depths);
        }

        static void CheckDescending(CloudParticle[] particles, string what)
        {
            for (int i = 0; i + 1 < particles.Length; i++)
                if (particles[i].depth < particles[i + 1].depth)
                    throw new CheckFailed(what + ": out of order at " + i);
        }

        public static void SortsGreatestDepthFirst()
        {
            int[] workers = { 1, 2, 4 };
            foreach (int n in workers)
            {
                CloudProcessorInfo.SetProcessorCountForTesting(n);
                CloudParticle[] particles = WithDepths(1, 5, 3, 5, 0);
                ParallelQuickSort<CloudParticle>.Sort(particles);
                Check.Equal("5 5 3 1 0", Depths(particles), n + " processors");
                CloudParticle[] none = new CloudParticle[0];
                ParallelQuickSort<CloudParticle>.Sort(none);
                CloudParticle[] one = WithDepths(2);
                ParallelQuickSort<CloudParticle>.Sort(one);
                Check.Equal("2", Depths(one), n + " processors: one particle");
            }
            ColoredCloudParticle[] colored = new ColoredCloudParticle[3];
            colored[0].depth = 1;
            colored[1].depth = 3;
            colored[2].depth = 2;
            ParallelQuickSort<ColoredCloudParticle>.Sort(colored);
            Check.Equal("3 2 1", colored[0].depth + " " + colored[1].depth + " " + colored[2].depth, "coloured particles");
        }

        public static void OneProcessorSortsSequentially()
        {
            CloudProcessorInfo.SetProcessorCountForTesting(1);
            CloudParticle[] particles = Scrambled(500);
            ParallelQuickSort<CloudParticle>.Sort(particles);
            CheckDescending(particles, "sorted");
            CloudSystemHelper counter = (CloudSystemHelper)Table("workerCounter");
            Check.Equal("0 0", counter.total + " " + counter.used, "no worker exists or was taken");
            Check.Equal(0, ((WaitCallback[])Table("workerCallbacks")).Length, "no callbacks");
            ParallelQuickSortJob<CloudParticle>[] jobs = (ParallelQuickSortJob<CloudParticle>[])Table("jobs");
            Check.Equal(1, jobs.Length, "one job");
            Check.True(jobs[0].array == null, "never set up");
            Check.True(!jobs[0].doneEvent.WaitOne(0), "its event never signalled");
        }

        public static void FourProcessorsHandOffAtMostThreeHalves()
        {
            CloudProcessorInfo.SetProcessorCountForTesting(4);
            CloudParticle[] particles = Scrambled(2000);
            CloudParticle[] expected = (CloudParticle[])particles.Clone();
            ParallelQuickSort<CloudParticle>.SortSequential(expected);
            ParallelQuickSort<CloudParticle>.Sort(particles);
            CheckDescending(particles, "sorted");
            for (int i = 0; i < particles.Length; i++)
                Check.Equal(expected[i].index, particles[i].index, "the sequential order at " + i);

            CloudSystemHelper counter = (CloudSystemHelper)Table("workerCounter");
            Check.Equal("3 3", counter.total + " " + counter.used, "three workers, all taken once");
            ParallelQuickSortJob<CloudParticle>[] jobs = (ParallelQuickSortJob<CloudParticle>[])Table("jobs");
            WaitHandle[][] events = (WaitHandle[][])Table("jobDoneEvents");
            Check.Equal(4, jobs.Length, "four jobs");
            for (int i = 0; i < 4; i++)
            {
                Check.True(jobs[i].array == particles, "job " + i + " sorted a range of the array");
                Check.True(events[i].Length == 1 && events[i][0] == jobs[i].doneEvent, "job " + i + "'s event alone");
            }
            Check.True(jobs[0].doneEvent.WaitOne(0), "job 0 signals at the end and is never waited on");

            // A second sort takes the same tables and starts counting afresh.
            AutoResetEvent[] before = new AutoResetEvent[4];
            for (int i = 0; i < 4; i++)
                before[i] = jobs[i].doneEvent;
            CloudParticle[] again = Scrambled(1000);
            ParallelQuickSort<CloudParticle>.Sort(again);
            CheckDescending(again, "the second sort");
            Check.True(Table("jobs") == jobs && Table("jobDoneEvents") == events && Table("workerCounter") == counter, "the same tables");
            for (int i = 0; i < 4; i++)
                Check.True(jobs[i].doneEvent == before[i] && jobs[i].array == again, "job " + i + " reused");
            Check.Equal(3, counter.used, "the counter was reset");
        }

        public static void TwoProcessorsAgreeWithTheSequentialOrder()
        {
            CloudProcessorInfo.SetProcessorCountForTesting(2);
            foreach (int count in new[] { 2, 3, 17, 1000 })
            {
                CloudParticle[] particles = Scrambled(count);
                CloudParticle[] expected = (CloudParticle[])particles.Clone();
                ParallelQuickSort<CloudParticle>.SortSequential(expected);
                ParallelQuickSort<CloudParticle>.Sort(particles);
                for (int i = 0; i < count; i++)
                    Check.Equal(expected[i].index, particles[i].index, count + " particles, at " + i);
            }
            CloudSystemHelper counter = (CloudSystemHelper)Table("workerCounter");
            Check.Equal("1 1", counter.total + " " + counter.used, "one worker");
        }

        // The largest particle set a mesh holds, all at one depth: every partition is lopsided.
        const int kEqualDepths = 16383;

        static string SortEqualDepths()
        {
            try
            {
                CloudParticle[] particles = WithDepths(new float[kEqualDepths]);
                ParallelQuickSort<CloudParticle>.SortSequential(particles);
                return particles.Length == kEqualDepths ? "" : "lost particles";
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
        }

        public static void EqualDepthsKeepTheRecursionShallow()
        {
            string outcome = null;
            ManualResetEvent done = new ManualResetEvent(false);
            ThreadPool.QueueUserWorkItem(state => {
                outcome = SortEqualDepths();
                done.Set();
            });
            Check.True(done.WaitOne(60000), "the pool thread finished");
            Check.Equal("", outcome, "on a pool thread");

            // A thread of 128 KB holds the logarithmic recursion, never a linear one.
            Thread small = new Thread(() => outcome = SortEqualDepths(), 128 * 1024);
            outcome = null;
            small.Start();
            Check.True(small.Join(60000), "the small thread finished");
            Check.Equal("", outcome, "on a thread with a small stack");
        }
    }
}
